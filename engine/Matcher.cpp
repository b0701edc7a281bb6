#include "engine/Matcher.h"

#include "engine/Global.h"
#include "engine/LanguageFile.h"
#include "input/Output.h"

void MatchLatinBuffer() {
    if (LatinBuffer.empty()) return;
    const char16_t lastLetter = LatinBuffer.back();
    const std::u16string_view buffer = LatinBuffer;

    // Only the rules sharing the buffer's first letter can equal or extend it.
    const RuleRange range = RulesStartingWith(buffer[0]);
    bool exact = false;
    std::int32_t matchPosition = 0;
    bool extends = false;
    const bool noSameFirst = range.begin == range.end;
    for (std::int32_t i = range.begin; i < range.end; ++i) {
        const std::u16string_view key = RuleTable[i].Latin;
        if (key.size() == buffer.size()) {
            if (key == buffer) {
                exact = true;  // a later equal key wins
                matchPosition = i;
            }
        } else if (key.size() > buffer.size() && key.compare(0, buffer.size(), buffer) == 0) {
            extends = true;
        }
    }

    if (exact) {
        const std::u16string& text = RuleTable[matchPosition].Sinhala;
        EraseChars(PendingOutputLength);
        OutputText(text);
        if (!extends) {  // complete: nothing longer can follow
            PendingOutputLength = 0;
            LatinBuffer.clear();
        } else {
            PendingOutputLength = static_cast<std::int32_t>(text.size());
        }
    } else if (noSameFirst) {
        LatinBuffer.clear();
    } else if (!extends) {
        // Dead end: start again from the last letter; what was sent stays.
        LatinBuffer.assign(1, lastLetter);
        PendingOutputLength = 0;
        MatchLatinBuffer();
    }
    // Otherwise a longer key may still come: wait for the next letter.
}
