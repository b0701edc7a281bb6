/*
 * Replays a run of keys on a local string. Letters go one at a time to the matcher along with the
 * running syllable, and the edit it returns is applied to the end of the text; other keys reset
 * the syllable.
 */
#include "engine/StrictTyping.h"

#include <algorithm>

namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

void ApplyEdit(std::u16string& text, const TextEdit& edit) {
    // Negative counts become 0 before the cast; unsigned, -1 would turn huge and wipe the whole
    // text.
    const std::size_t erase = static_cast<std::size_t>(std::max(edit.erase, 0));
    text.resize(text.size() - std::min(erase, text.size()));
    text += edit.insert;
}

std::u16string StrictTyping(std::u16string_view keys) { return StrictTypingWithSyllable(keys).text; }

StrictTypingEnd StrictTypingWithSyllable(std::u16string_view keys) {
    std::u16string text;
    Syllable syllable;
    for (const char16_t c : keys) {
        if (c == u'x' || c == u'X') {
            syllable = Syllable{};  // the joiner ends the syllable
            text += u'\u200D';
        } else if (IsLetter(c)) {
            if (const auto edit = MatchLetters(syllable, std::u16string_view(&c, 1))) ApplyEdit(text, *edit);
        } else {
            syllable = Syllable{};
            text += c;
        }
    }
    return {std::move(text), std::move(syllable)};
}
