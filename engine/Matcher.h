// The incremental matcher: typed Latin letters in, an edit of the text out.
//
// Pure: it reads the rule table and nothing else, and sends nothing. The
// caller applies the edit to the application (the keyboard hook, through the
// output engine) or to a string (StrictTyping).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A change at the caret: erase `erase` characters before it (only of our own
// text), then insert `insert`.
struct TextEdit {
    std::int32_t erase = 0;
    std::u16string insert;
    bool operator==(const TextEdit&) const = default;
};

// The syllable being matched: its letters, and how many characters of the
// text sent for them the next exact match erases.
struct Syllable {
    std::u16string letters;
    std::int32_t pending = 0;
    bool operator==(const Syllable&) const = default;
};

// What one step of the matcher gives: the syllable after it, and the edit
// (if `sends` is set) that turns the text of the syllable before into the
// text of the syllable after. The new `pending` holds when all of
// edit.insert reached the text.
struct MatchStep {
    Syllable next;
    bool sends = false;
    TextEdit edit;
};

// Appends `typed` (one letter key's text) to the syllable's letters and
// matches them against the rule table.
MatchStep MatchLetters(const Syllable& syllable, std::u16string_view typed);
