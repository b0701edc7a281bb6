#include "engine/Matcher.h"

#include "engine/Global.h"
#include "engine/RuleIndex.h"
#include "input/Output.h"

void MatchLatinBuffer() {
    if (LatinBuffer.empty()) return;
    const char16_t lastLetter = LatinBuffer.back();

    // Whether a key equals the buffer (the last such rule in table order wins),
    // whether a longer key begins with it, and whether any key shares its
    // first letter.
    const RuleLookup found = LookupRule(LatinBuffer);

    if (found.exact >= 0) {
        const std::u16string& text = RuleTable[found.exact].Sinhala;
        EraseChars(PendingOutputLength);
        // Only what reached the application may be erased by the next letter:
        // with no engine, or a clipboard that refused the text, nothing did;
        // a text cut short by the clipboard left only its first part.
        const bool sent = OutputText(text);
        if (!found.extends) {  // complete: nothing longer can follow
            PendingOutputLength = 0;
            LatinBuffer.clear();
        } else {
            PendingOutputLength = sent ? static_cast<std::int32_t>(DeliveredLength(text)) : 0;
        }
    } else if (!found.sameFirst) {
        LatinBuffer.clear();
    } else if (!found.extends) {
        // Dead end: start again from the last letter; what was sent stays.
        LatinBuffer.assign(1, lastLetter);
        PendingOutputLength = 0;
        MatchLatinBuffer();
    }
    // Otherwise a longer key may still come: wait for the next letter.
}
