// What typing a run of letters leaves in an application, computed straight
// from the loaded rule table without the keyboard hook or the platform seam:
// the matcher's steps applied to a local text.
#pragma once

#include <string>
#include <string_view>

#include "engine/Matcher.h"

// Applies an edit to `text`: the erase never goes before its start.
void ApplyEdit(std::u16string& text, const TextEdit& edit);

// `keys`: letters a-z and A-Z (capitals as typed with Shift); X and x type
// the joiner and end the syllable, as the hook does. Any other unit ends the
// syllable and is kept as it is (as when a mark or digit reaches the
// application).
std::u16string StrictTyping(std::u16string_view keys);

// The same, with the syllable the matcher holds at the end (what the
// keyboard hook keeps as the current syllable).
struct StrictTypingEnd {
    std::u16string text;
    Syllable syllable;
};
StrictTypingEnd StrictTypingWithSyllable(std::u16string_view keys);
