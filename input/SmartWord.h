// Smart typing's view of the word being typed: part of the typing session,
// written by smart typing on the hook's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SmartDecoder.h"
#include "platform/platform.h"

namespace smart {

// The word being typed: its letters since the last break.
struct Word {
    bool open = false;
    bool usable = true;  // false: the joiner was typed, or too many letters
    std::u16string latin;
};

// Candidates computed for one set of letters, the word before and the words
// so far, by the word source as it ranked then (its version).
struct Ready {
    bool valid = false;
    std::u16string latin, previous;
    std::size_t before = 0;
    std::uint64_t source = 0;
    std::vector<std::u16string> words;
};

// The word just ended, or just picked, whose candidates Ctrl+N can still
// pick, by the numbers the bar showed; Backspace takes its ending key back
// and opens the word again.
struct Replaced {
    bool active = false;
    bool ended = true;  // false: picked while it was typed, no ending key after it yet
    bool picked = false;  // `shown` is a pick
    std::u16string latin;   // the letters typed
    std::u16string shown;   // what replaced it
    std::u16string previous;  // the word before it
    std::vector<std::u16string> candidates;
    platform::KeyHookEvent endKey;  // sent again after the word
    std::uint32_t endVirtualKey = 0;
};

struct WordSession {
    Word word;
    // What our keys put into the application since the last break or word
    // end: the word's text as the application has it. `trailValid` is false
    // once an erase reached past its start.
    std::u16string trail;
    bool trailValid = true;
    Ready ready;
    Replaced replaced;
    std::u16string previousWord;
    bool pickEnded = false;  // the last key picked a word while it was typed
    // The words replaced or kept since the last break, oldest first (the
    // decoder reads how this person writes from them).
    std::vector<TypedWord> textSoFar;
};

}  // namespace smart
