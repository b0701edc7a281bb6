// What typing a run of letters leaves in an application, computed straight
// from the loaded rule table without the keyboard hook or the platform seam:
// the same erase-and-send steps as the matcher, played on a local text.
#pragma once

#include <string>
#include <string_view>

// `keys`: letters a-z and A-Z (capitals as typed with Shift); X and x type
// the joiner and end the syllable, as the hook does. Any other unit ends the syllable and is kept
// as it is (as when a mark or digit reaches the application).
std::u16string StrictTyping(std::u16string_view keys);

// The same, with the syllable the matcher holds at the end: its letters and
// how many units at the end of `text` the next exact match would erase (what
// the keyboard hook keeps as LatinBuffer and PendingOutputLength).
struct StrictTypingEnd {
    std::u16string text;
    std::u16string syllable;
    std::size_t pending = 0;
};
StrictTypingEnd StrictTypingWithSyllable(std::u16string_view keys);
