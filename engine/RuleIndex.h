// A prefix tree over the keys of RuleTable, so that the matcher and the
// suggestion list answer in time proportional to the typed letters instead of
// scanning every rule of the letter. The answers are exactly those of a scan
// of the sorted table: the last equal key in table order wins, and
// completions come in table order.
#pragma once

#include <cstdint>
#include <string_view>

struct RuleLookup {
    bool sameFirst = false;        // some key begins with the text's first unit
    std::int32_t exact = -1;       // table position of the last key equal to the text
    bool extends = false;          // some longer key begins with the text
    const std::int32_t* completions = nullptr;  // table positions of the first
    std::int32_t completionCount = 0;           // (at most 11) longer keys, in order
    std::int32_t node = -1;                     // the text's place in the tree, if any
};

// Rebuilds the tree from RuleTable. LoadLanguageFile calls it; lookups also
// rebuild it when RuleTable has been replaced since.
void BuildRuleIndex();
RuleLookup LookupRule(std::u16string_view text);
// Counts the rebuilds of the tree, so that what callers derive from a node
// can be thrown away when the tree changes.
std::uint32_t RuleIndexGeneration();
