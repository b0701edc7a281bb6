/*
 * Keeps the keys of RuleTable in a prefix tree whose nodes carry their answers ready made, so a
 * lookup is one walk down the letters. The tree is shared state, built on first use and again when
 * the table's size or address changes.
 */
#include "engine/RuleIndex.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/Global.h"

namespace {

constexpr std::int32_t kMaxCompletions = 11;

struct Node {
    std::vector<std::pair<char16_t, std::int32_t>> children;  // sorted by unit
    std::int32_t exact = -1;
    std::int32_t completionCount = 0;
    std::array<std::int32_t, kMaxCompletions> completions{};
};

std::vector<Node> gNodes;
std::uint32_t gGeneration = 0;
// No table has this size, so the first lookup builds the tree, even for an empty table.
std::size_t gBuiltSize = SIZE_MAX;
const TransliterationRule* gBuiltData = nullptr;

std::int32_t Child(const Node& node, char16_t unit) {
    const auto it = std::lower_bound(node.children.begin(), node.children.end(), unit,
                                     [](const std::pair<char16_t, std::int32_t>& e, char16_t u) { return e.first < u; });
    return it != node.children.end() && it->first == unit ? it->second : -1;
}

// Rules edited in place change neither size nor address; BuildRuleIndex must then be called
// directly.
void EnsureBuilt() {
    if (gBuiltSize != RuleTable.size() || gBuiltData != RuleTable.data()) BuildRuleIndex();
}

}  // namespace

// With keys k and ka at positions 0 and 1, node k gets exact 0 and completion 1, and node ka gets
// exact 1.
void BuildRuleIndex() {
    gNodes.assign(1, Node{});
    for (std::size_t p = 0; p < RuleTable.size(); ++p) {
        const std::u16string& key = RuleTable[p].Latin;
        std::int32_t at = 0;
        for (char16_t unit : key) {
            // Every node passed before the key's end is a proper prefix: the
            // rule completes it. Positions arrive in table order.
            if (at != 0 && gNodes[at].completionCount < kMaxCompletions)
                gNodes[at].completions[gNodes[at].completionCount++] = static_cast<std::int32_t>(p);
            std::int32_t next = Child(gNodes[at], unit);
            if (next < 0) {
                next = static_cast<std::int32_t>(gNodes.size());
                auto& children = gNodes[at].children;
                children.insert(std::lower_bound(children.begin(), children.end(), std::make_pair(unit, std::int32_t{-1})),
                                {unit, next});
                // May move the nodes, so `children` must not be used after it.
                gNodes.emplace_back();
            }
            at = next;
        }
        // A later equal key overwrites the earlier one; an empty key is ignored.
        if (at != 0) gNodes[at].exact = static_cast<std::int32_t>(p);
    }
    gBuiltSize = RuleTable.size();
    gBuiltData = RuleTable.data();
    ++gGeneration;
}

std::uint32_t RuleIndexGeneration() {
    EnsureBuilt();
    return gGeneration;
}

RuleLookup LookupRule(std::u16string_view text) {
    EnsureBuilt();
    RuleLookup found;
    std::int32_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        at = Child(gNodes[at], text[i]);
        // With keys k and ka, "kx" returns with sameFirst alone set, the matcher's dead end.
        if (at < 0) return found;
        if (i == 0) found.sameFirst = true;
    }
    if (at == 0) return found;
    const Node& node = gNodes[at];
    found.exact = node.exact;
    found.extends = !node.children.empty();
    // Points into the tree, so it is valid until the next rebuild.
    found.completions = node.completions.data();
    found.completionCount = node.completionCount;
    found.node = at;
    return found;
}
