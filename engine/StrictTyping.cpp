#include "engine/StrictTyping.h"

#include <cstdint>

#include "engine/Global.h"
#include "engine/RuleIndex.h"

namespace {

struct Syllable {
    std::u16string letters;
    std::size_t pending = 0;  // units of `text` the next exact match erases
};

void Erase(std::u16string& text, std::size_t count) {
    text.resize(text.size() - std::min(count, text.size()));
}

// One letter appended to the syllable: the matcher's decision, on `text`.
void Match(Syllable& s, std::u16string& text) {
    const char16_t last = s.letters.back();
    for (int round = 0; round < 2; ++round) {
        const RuleLookup found = LookupRule(s.letters);
        if (found.exact >= 0) {
            const std::u16string& out = RuleTable[found.exact].Sinhala;
            Erase(text, s.pending);
            text += out;
            if (!found.extends) {
                s.pending = 0;
                s.letters.clear();
            } else {
                s.pending = out.size();
            }
            return;
        }
        if (!found.sameFirst) {
            s.letters.clear();
            return;
        }
        if (found.extends) return;
        // Dead end: start again from the last letter; what was sent stays.
        s.letters.assign(1, last);
        s.pending = 0;
    }
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

std::u16string StrictTyping(std::u16string_view keys) { return StrictTypingWithSyllable(keys).text; }

StrictTypingEnd StrictTypingWithSyllable(std::u16string_view keys) {
    std::u16string text;
    Syllable s;
    for (const char16_t c : keys) {
        if (c == u'x' || c == u'X') {
            s = Syllable{};  // the joiner ends the syllable
            text += u'\u200D';
        } else if (IsLetter(c)) {
            s.letters += c;
            Match(s, text);
        } else {
            s = Syllable{};
            text += c;
        }
    }
    return {std::move(text), std::move(s.letters), s.pending};
}
