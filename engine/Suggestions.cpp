#include "engine/Suggestions.h"

#include "engine/Global.h"
#include "engine/RuleIndex.h"

std::u16string BuildSuggestionList(std::u16string_view latin) {
    std::u16string text = u"|";
    if (latin.empty()) return text;
    // The first 11 rules, in table order, whose keys are longer than the
    // letters typed and begin with them.
    const RuleLookup found = LookupRule(latin);
    for (std::int32_t i = 0; i < found.completionCount; ++i) {
        const TSinhalaRec& rule = RuleTable[found.completions[i]];
        text += rule.Sinhala;
        text += u" - ";
        text += rule.Latin;
        text += u" | ";
    }
    return text;
}
