#include "engine/Suggestions.h"

#include <unordered_map>

#include "engine/Global.h"
#include "engine/RuleIndex.h"

namespace {

// Each node's text is built once: the helper bar asks again for every letter.
std::unordered_map<std::int32_t, std::u16string> gCache;
std::uint32_t gCacheGeneration = 0;

std::u16string Build(const RuleLookup& found) {
    std::u16string text = u"|";
    std::size_t size = text.size();
    for (std::int32_t i = 0; i < found.completionCount; ++i) {
        const TransliterationRule& rule = RuleTable[found.completions[i]];
        size += rule.Sinhala.size() + rule.Latin.size() + 6;
    }
    text.reserve(size);
    for (std::int32_t i = 0; i < found.completionCount; ++i) {
        const TransliterationRule& rule = RuleTable[found.completions[i]];
        text += rule.Sinhala;
        text += u" - ";
        text += rule.Latin;
        text += u" | ";
    }
    return text;
}

}  // namespace

std::u16string BuildSuggestionList(std::u16string_view latin) {
    if (latin.empty()) return u"|";
    // The first 11 rules, in table order, whose keys are longer than the
    // letters typed and begin with them.
    const RuleLookup found = LookupRule(latin);
    if (found.node < 0) return u"|";
    if (gCacheGeneration != RuleIndexGeneration()) {
        gCache.clear();
        gCacheGeneration = RuleIndexGeneration();
    }
    auto it = gCache.find(found.node);
    if (it == gCache.end()) it = gCache.emplace(found.node, Build(found)).first;
    return it->second;
}
