// Any bytes as code.txt: the loader must build a sorted table with a correct
// letter index, show a bounded number of duplicate-key boxes, and the matcher
// and the suggestion list must then work over whatever came out.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/Settings.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "engine/Matcher.h"
#include "engine/RuleIndex.h"
#include "engine/StrictTyping.h"
#include "engine/Suggestions.h"
#include "base/Utf8.h"
#include "platform/sim/SimPlatform.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Above this many rules the loop-over-the-table cross-checks are skipped.
constexpr std::size_t kReferenceLimit = 4000;

std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

void CheckTableAndIndex() {
    for (std::size_t p = 0; p < RuleTable.size(); ++p) {
        FUZZ_CHECK(!RuleTable[p].Latin.empty(), "rule " + std::to_string(p));
        if (p > 0) FUZZ_CHECK(RuleTable[p - 1].Latin[0] <= RuleTable[p].Latin[0], "rule " + std::to_string(p));
    }
    for (int slot = 0; slot < 52; ++slot) {
        const char16_t letter = slot < 26 ? char16_t(u'A' + slot) : char16_t(u'a' + slot - 26);
        std::int32_t first = 0;
        for (std::size_t p = 0; p < RuleTable.size(); ++p) {
            if (RuleTable[p].Latin[0] == letter) {
                first = static_cast<std::int32_t>(p);
                break;
            }
        }
        FUZZ_CHECK(LetterIndex[slot] == first, "slot " + std::to_string(slot));
        FUZZ_CHECK(FirstRuleIndex(std::u16string(1, letter)) == first);
    }
}

// One box per ordered pair of equal keys, at most kMaxDuplicateBoxes of them,
// then one summary box.
void CheckDuplicateReport() {
    std::map<std::u16string, std::uint64_t> count;
    for (const auto& rule : RuleTable) ++count[rule.Latin];
    std::uint64_t pairs = 0;
    for (const auto& [key, n] : count) pairs += n * (n - 1);
    const auto& boxes = sim::Messages();
    const std::uint64_t expected = pairs <= kMaxDuplicateBoxes ? pairs : kMaxDuplicateBoxes + 1;
    FUZZ_CHECK(boxes.size() <= kMaxDuplicateBoxes + 1, std::to_string(boxes.size()) + " boxes");
    FUZZ_CHECK(boxes.size() == expected, std::to_string(boxes.size()) + " boxes, " + std::to_string(pairs) + " pairs");
    std::map<std::u16string, std::uint64_t> named;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        FUZZ_CHECK(boxes[b].caption == u"Error");
        if (b == kMaxDuplicateBoxes) break;  // the summary box
        bool found = false;
        for (const auto& [key, n] : count) {
            if (n > 1 && boxes[b].text == DuplicateKeyMessage(key)) {
                FUZZ_CHECK(++named[key] <= n * (n - 1), Show(key));
                found = true;
                break;
            }
        }
        FUZZ_CHECK(found, Show(boxes[b].text));
    }
}

// The prefix tree must answer exactly like a scan of the sorted table.
void CheckLookup(const std::u16string& text) {
    if (text.empty()) return;
    const RuleLookup found = LookupRule(text);
    std::int32_t exact = -1;
    bool extends = false, sameFirst = false;
    std::vector<std::int32_t> completions;
    for (std::size_t p = 0; p < RuleTable.size(); ++p) {
        const std::u16string& key = RuleTable[p].Latin;
        if (key[0] == text[0]) sameFirst = true;
        if (key == text) exact = static_cast<std::int32_t>(p);
        if (key.size() > text.size() && key.compare(0, text.size(), text) == 0) {
            extends = true;
            if (completions.size() < 11) completions.push_back(static_cast<std::int32_t>(p));
        }
    }
    FUZZ_CHECK(found.exact == exact, Show(text));
    FUZZ_CHECK(found.extends == extends, Show(text));
    FUZZ_CHECK(found.sameFirst == sameFirst, Show(text));
    FUZZ_CHECK(found.completionCount == static_cast<std::int32_t>(completions.size()), Show(text));
    for (std::size_t i = 0; i < completions.size(); ++i) FUZZ_CHECK(found.completions[i] == completions[i], Show(text));
}

// Types the letters through the matcher's steps as the hook would, word by
// word, applying each edit to the text.
void TypeWord(const std::u16string& letters, bool reference) {
    Syllable syllable;
    std::u16string text;
    for (char16_t c : letters) {
        if (reference) CheckLookup(syllable.letters + c);
        const std::optional<TextEdit> edit = MatchLetters(syllable, std::u16string_view(&c, 1));
        // The erase never reaches before the word: only what it sent.
        if (edit) {
            FUZZ_CHECK(edit->erase >= 0 && static_cast<std::size_t>(edit->erase) <= text.size(), Show(letters));
            ApplyEdit(text, *edit);
        }
        FUZZ_CHECK(syllable.pending >= 0);
        FUZZ_CHECK(static_cast<std::size_t>(syllable.pending) <= text.size(), Show(letters));
        const std::u16string list = BuildSuggestionList(syllable.letters);
        FUZZ_CHECK(!list.empty() && list[0] == u'|');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FreshState();
    fuzzing::WriteFile("code.txt", data, size);

    LoadLanguageFile(u"code.txt");  // the file exists: no error may escape

    CheckDuplicateReport();
    const bool reference = RuleTable.size() <= kReferenceLimit;
    if (reference) CheckTableAndIndex();

    // A few typed words: fixed ones, and the keys of some rules.
    for (const char16_t* word : {u"kaa", u"aai", u"raaki", u"KAa"}) TypeWord(word, reference);
    const std::size_t n = RuleTable.size();
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 6); ++i) {
        const std::u16string key = RuleTable[(i * 7919) % n].Latin;  // spread over the table
        TypeWord(key.substr(0, 32), reference);
    }
    return 0;
}
