#include "engine/Matcher.h"

#include <algorithm>

#include "engine/Global.h"
#include "engine/RuleIndex.h"

std::optional<TextEdit> MatchLetters(Syllable& s, std::u16string_view typed, bool keepWhatIsAlike) {
    s.letters += typed;
    if (s.letters.empty()) return std::nullopt;
    const char16_t lastLetter = s.letters.back();

    // At most two rounds: a dead end starts again from the last letter alone.
    for (int round = 0; round < 2; ++round) {
        // Whether a key equals the letters (the last such rule in table order
        // wins), whether a longer key begins with them, and whether any key
        // shares their first letter.
        const RuleLookup found = LookupRule(s.letters);
        if (found.exact >= 0) {
            const std::u16string& text = RuleTable[found.exact].Sinhala;
            // What the application holds of the syllable's text stays where
            // the new text begins with it.
            std::size_t same = 0;
            if (keepWhatIsAlike) {
                // Only what arrived of it counts: a paste cut short leaves its start.
                const auto arrived = static_cast<std::size_t>(std::max(s.pending, 0));
                same = SharedStartLength(std::u16string_view(s.sent).substr(0, arrived), text);
            }
            const TextEdit edit{s.pending - static_cast<std::int32_t>(same), std::u16string_view(text).substr(same)};
            if (!found.extends) {  // complete: nothing longer can follow
                s.pending = 0;
                s.letters.clear();
            } else {
                s.pending = static_cast<std::int32_t>(text.size());
                // Kept for the next letter only where this one kept what is
                // alike too: the copy costs the plain letter path nothing.
                if (keepWhatIsAlike) s.sent = text;
                else s.sent.clear();
            }
            return edit;
        }
        if (!found.sameFirst) {
            s.letters.clear();
            return std::nullopt;
        }
        if (found.extends) return std::nullopt;  // a longer key may still come
        // Dead end: start again from the last letter; what was sent stays.
        s.letters.assign(1, lastLetter);
        s.pending = 0;
    }
    return std::nullopt;
}
