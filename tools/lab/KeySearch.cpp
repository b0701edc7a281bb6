#include "tools/lab/KeySearch.h"

#include <deque>
#include <unordered_set>
#include <vector>

#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "platform/sim/SimPlatform.h"
#include "tools/lab/Typing.h"

namespace lab {

namespace {

// Every key a user can press for Sinhala text: the letters (X is the joiner
// key, typed as 'x') and Space.
const std::u16string& Alphabet() {
    static const std::u16string keys = [] {
        std::u16string k;
        for (char16_t c = u'a'; c <= u'z'; ++c) k += c;
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            if (c != u'X') k += c;
        k += u' ';
        return k;
    }();
    return keys;
}

// Whether the characters still pending can end up as the next part of the
// text: either they stay as they are, or a longer key of the same letters
// replaces them with a text that fits.
bool CanSettle(const std::u16string& buffer, const std::u16string& tail, const std::u16string& text, std::size_t k) {
    if (tail.empty() || (k + tail.size() <= text.size() && text.compare(k, tail.size(), tail) == 0)) return true;
    if (buffer.empty()) return false;
    for (std::int32_t i = FirstRuleIndex(buffer); i < static_cast<std::int32_t>(RuleTable.size()); ++i) {
        const TransliterationRule& rule = RuleTable[i];
        if (rule.Latin[0] != buffer[0]) {
            if (rule.Latin[0] > buffer[0]) break;
            continue;
        }
        if (rule.Latin.size() > buffer.size() && rule.Latin.compare(0, buffer.size(), buffer) == 0 &&
            k + rule.Sinhala.size() <= text.size() && text.compare(k, rule.Sinhala.size(), rule.Sinhala) == 0)
            return true;
    }
    return false;
}

}  // namespace

const KeySearch::Step& KeySearch::Transition(const std::u16string& buffer, std::int32_t pending, char16_t key) {
    std::u16string id = buffer;
    id += u'\x01';
    id += static_cast<char16_t>(pending);
    id += key;
    auto it = cache_.find(id);
    if (it != cache_.end()) return it->second;

    // Type the key on a screen of placeholders, from the given state.
    TypeLine(u"");
    HookSession().syllable.letters = buffer;
    HookSession().syllable.pending = pending;
    const std::u16string screen(static_cast<std::size_t>(pending) + 256, u'\uE000');
    sim::SetAppText(screen);
    sim::Type(std::u16string(1, key));
    const std::u16string& after = sim::AppText();
    std::size_t kept = 0;
    while (kept < after.size() && kept < screen.size() && after[kept] == u'\uE000') ++kept;
    Step step;
    step.erase = static_cast<std::int32_t>(screen.size() - kept);
    step.output = after.substr(kept);
    step.buffer = HookSession().syllable.letters;
    step.pending = HookSession().syllable.pending;
    return cache_.emplace(std::move(id), std::move(step)).first->second;
}

KeySearchResult KeySearch::Find(const std::u16string& text) {
    KeySearchResult result;
    if (text.empty()) {
        result.found = true;
        return result;
    }
    // A state: the screen shows text[0..k) followed by `tail`, whose last
    // `pending` units the next exact match erases; `buffer` is pending too.
    struct Node {
        std::size_t k;
        std::u16string buffer;
        std::int32_t pending;
        std::u16string tail;
        std::int32_t parent;
        char16_t key;
    };
    std::vector<Node> nodes;
    std::deque<std::int32_t> queue;
    std::unordered_set<std::u16string> seen;
    const auto identity = [](const Node& n) {
        std::u16string id = n.buffer;
        id += u'\x01';
        id += static_cast<char16_t>(n.k);
        id += static_cast<char16_t>(n.pending);
        id += n.tail;
        return id;
    };
    nodes.push_back({0, u"", 0, u"", -1, 0});
    seen.insert(identity(nodes[0]));
    queue.push_back(0);
    while (!queue.empty()) {
        const std::int32_t at = queue.front();
        queue.pop_front();
        for (char16_t key : Alphabet()) {
            const Node& from = nodes[at];
            const Step& step = Transition(from.buffer, from.pending, key);
            std::size_t k = from.k;
            std::u16string rest = from.tail;
            std::size_t erase = static_cast<std::size_t>(step.erase);
            if (erase <= rest.size()) {
                rest.resize(rest.size() - erase);
            } else {
                erase -= rest.size();
                rest.clear();
                k -= std::min(erase, k);
            }
            rest += step.output;
            const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(std::max(step.pending, 0)), rest.size());
            const std::size_t fixed = rest.size() - keep;
            // What no later key can erase must already be the text's next part.
            if (k + fixed > text.size() || text.compare(k, fixed, rest, 0, fixed) != 0) continue;
            Node next{k + fixed, step.buffer, step.pending, rest.substr(fixed), at, key};
            if (!CanSettle(next.buffer, next.tail, text, next.k)) continue;
            std::size_t reach = next.k;
            while (reach < text.size() && reach - next.k < next.tail.size() && text[reach] == next.tail[reach - next.k])
                ++reach;
            result.reachable = std::max(result.reachable, reach);
            const bool done = next.k + next.tail.size() == text.size() && reach == text.size();
            if (!seen.insert(identity(next)).second && !done) continue;
            nodes.push_back(std::move(next));
            const auto index = static_cast<std::int32_t>(nodes.size() - 1);
            if (done) {
                for (std::int32_t n = index; nodes[n].parent >= 0; n = nodes[n].parent) result.keys.insert(0, 1, nodes[n].key);
                result.found = true;
                return result;
            }
            queue.push_back(index);
        }
    }
    return result;
}

}  // namespace lab
