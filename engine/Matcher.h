// The incremental matcher: typed Latin letters in, an edit of the text out.
//
// Pure: it reads the rule table and nothing else, and sends nothing. The
// caller applies the edit to the application (the keyboard hook, through the
// output engine) or to a string (StrictTyping).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A change at the caret: erase `erase` characters before it (only of our own
// text), then insert `insert`. The inserted text lies in the rule or smiley
// table: it is valid until the table is loaded again.
struct TextEdit {
    std::int32_t erase = 0;
    std::u16string_view insert;
    bool operator==(const TextEdit&) const = default;
};

// How many characters `a` and `b` begin with alike: what an edit turning
// one into the other may keep in place.
inline std::size_t SharedStartLength(std::u16string_view a, std::u16string_view b) {
    std::size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    return same;
}

// The syllable being matched: its letters, how many characters of the text
// sent for them the next exact match replaces, and that text when the match
// that sent it kept what is alike (its first `pending` characters are what
// the application holds before the caret; empty otherwise, and then the next
// match erases all).
struct Syllable {
    std::u16string letters;
    std::int32_t pending = 0;
    std::u16string sent;
    bool operator==(const Syllable&) const = default;
};

// One step of the matcher: `typed` (one letter key's text) joins the
// syllable's letters, which are matched against the rule table. The syllable
// becomes the one after the step; the edit that turns the text of the
// syllable before into the text of the one after comes back, or nothing when
// the step sends nothing: it erases all of the text before and sends the new
// one whole. With `keepWhatIsAlike` it keeps the start the two texts share
// and erases only the rest (`ka` after `k`: one Backspace takes ් from ක්,
// and nothing is sent); that needs the text before to be in the application
// as it was sent. The characters kept are the new `pending` less the edit's
// insert. The new `pending` holds when all of the edit's text reached the
// application.
std::optional<TextEdit> MatchLetters(Syllable& syllable, std::u16string_view typed, bool keepWhatIsAlike = false);
