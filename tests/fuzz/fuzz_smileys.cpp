// Any bytes as smileys.txt: loading ends normally, naming the lines it
// skipped, and the table it leaves behind is usable: every symbol
// is found at the end of a history that holds it, and its replacement erases
// and inserts as the entry says, never erasing more than the word's own keys
// left in the application.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "input/Settings.h"
#include "base/Errors.h"
#include "engine/Global.h"
#include "engine/Smileys.h"
#include "base/Utf8.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

void CheckTable() {
    std::size_t longest = 0;
    for (const auto& entry : SmileyTable) {
        FUZZ_CHECK(!entry.Symbol.empty());
        FUZZ_CHECK(entry.Symbol.front() > 0x20 && entry.Symbol.back() > 0x20, Show(entry.Symbol));
        FUZZ_CHECK(entry.EraseCount >= 0 && entry.EraseCount <= 255, Show(entry.Symbol));
        longest = std::max(longest, entry.Symbol.size());
    }
    FUZZ_CHECK(MaxSmileyLength == longest, std::to_string(MaxSmileyLength) + " vs " + std::to_string(longest));
}

// The entry DetectSmiley must pick for `history`: the first whose symbol ends it.
const SmileyRule* FirstMatch(const std::u16string& history) {
    for (const auto& entry : SmileyTable) {
        const auto& s = entry.Symbol;
        if (history.size() >= s.size() && history.compare(history.size() - s.size(), s.size(), s) == 0) return &entry;
    }
    return nullptr;
}

void Detect(const std::u16string& history) {
    // The hook keeps the history to MaxSmileyLength plus the one just added.
    const std::u16string kept = history.size() > MaxSmileyLength + 1u
                                    ? history.substr(history.size() - MaxSmileyLength - 1u)
                                    : history;
    const SmileyRule* expected = FirstMatch(kept);
    // What the word's own keys left: the erase never goes further back.
    const std::int32_t own = static_cast<std::int32_t>(history.size() % 7);
    const std::optional<TextEdit> edit = DetectSmiley(kept, own);
    FUZZ_CHECK(edit.has_value() == (expected != nullptr), Show(kept));
    if (!edit) return;
    FUZZ_CHECK(edit->insert == expected->Symbol, Show(expected->Symbol));
    FUZZ_CHECK(edit->erase == std::min(expected->EraseCount, own), Show(expected->Symbol));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FreshState();
    fuzzing::WriteFile("smileys.txt", data, size);

    std::vector<SmileyFileProblem> problems;
    try {
        problems = LoadSmileyTable();
    } catch (const std::exception& e) {
        fuzzing::Fail("loading a readable smileys.txt threw", e.what());
    }
    // A skipped line is named by its place in the file, in order.
    std::int32_t previous = 0;
    for (const auto& p : problems) {
        FUZZ_CHECK(p.line > previous && !p.reason.empty(), std::to_string(p.line));
        previous = p.line;
    }
    CheckTable();

    // Each symbol at the end of a history, alone and after other text; the
    // input's first bytes as a history too.
    const std::size_t n = SmileyTable.size();
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 8); ++i) {
        const std::u16string symbol = SmileyTable[(i * 7919) % n].Symbol;
        Detect(symbol);
        Detect(u"ka" + symbol);
        Detect(symbol.substr(0, symbol.size() - 1));
    }
    std::u16string raw;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 16); ++i) raw.push_back(data[i]);
    Detect(raw);
    Detect(u"");
    return 0;
}
