#include "engine/Matcher.h"

#include "engine/Global.h"
#include "engine/RuleIndex.h"

MatchStep MatchLetters(const Syllable& syllable, std::u16string_view typed) {
    MatchStep step;
    Syllable& s = step.next;
    s.letters.reserve(syllable.letters.size() + typed.size());
    s.letters = syllable.letters;
    s.letters += typed;
    s.pending = syllable.pending;
    if (s.letters.empty()) return step;
    const char16_t lastLetter = s.letters.back();

    // At most two rounds: a dead end starts again from the last letter alone.
    for (int round = 0; round < 2; ++round) {
        // Whether a key equals the letters (the last such rule in table order
        // wins), whether a longer key begins with them, and whether any key
        // shares their first letter.
        const RuleLookup found = LookupRule(s.letters);
        if (found.exact >= 0) {
            const std::u16string& text = RuleTable[found.exact].Sinhala;
            step.sends = true;
            step.edit.erase = s.pending;
            step.edit.insert = text;
            if (!found.extends) {  // complete: nothing longer can follow
                s.pending = 0;
                s.letters.clear();
            } else {
                s.pending = static_cast<std::int32_t>(text.size());
            }
            return step;
        }
        if (!found.sameFirst) {
            s.letters.clear();
            return step;
        }
        if (found.extends) return step;  // a longer key may still come
        // Dead end: start again from the last letter; what was sent stays.
        s.letters.assign(1, lastLetter);
        s.pending = 0;
    }
    return step;
}
