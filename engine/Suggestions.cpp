#include "engine/Suggestions.h"

#include "engine/Global.h"
#include "engine/LanguageFile.h"

std::u16string BuildSuggestionList(std::u16string_view latin) {
    std::u16string text = u"|";
    if (latin.empty()) return text;
    const RuleRange range = RulesStartingWith(latin[0]);
    int listed = 0;
    for (std::int32_t i = range.begin; i < range.end && listed < 11; ++i) {
        const TSinhalaRec& rule = RuleTable[i];
        if (rule.Latin.size() <= latin.size()) continue;
        if (std::u16string_view(rule.Latin).compare(0, latin.size(), latin) != 0) continue;
        text += rule.Sinhala;
        text += u" - ";
        text += rule.Latin;
        text += u" | ";
        ++listed;
    }
    return text;
}
