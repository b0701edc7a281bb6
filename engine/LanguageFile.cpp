#include "engine/LanguageFile.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/Global.h"
#include "engine/RuleIndex.h"
#include "engine/TextFile.h"
#include "engine/TextHelpers.h"
#include "base/Utf8.h"
#include "platform/platform.h"

namespace {

LanguageFileReport gReport;

// A line cut at its first comma into a trimmed key and value. With no comma
// the whole line is the value; with the comma first, the whole line is the key.
struct KeyValue {
    std::u16string key, value;
};
KeyValue SplitLine(std::u16string_view line) {
    const std::int32_t p = PosFrom(line, u",", 0);
    return {std::u16string(TrimText(MidText(line, 0, p))), std::u16string(TrimText(MidText(line, p + 1, 0)))};
}

bool IsSeparator(const KeyValue& kv) { return kv.key == u"<end>" && kv.value == u"<end>"; }

// Decodes a value and tells whether every piece was an integer.
std::u16string Decode(std::u16string_view value, bool* clean) {
    std::vector<std::u16string> pieces;
    SplitText(u' ', value, &pieces);
    std::u16string text;
    text.reserve(pieces.size());
    if (clean) *clean = true;
    for (const auto& piece : pieces) {
        std::int32_t v = 0;
        if (!TryStrToInt(piece, v)) {
            v = 0;
            if (clean) *clean = false;
        }
        text.push_back(static_cast<char16_t>(static_cast<std::uint32_t>(v) & 0xFFFF));
    }
    return text;
}

// Sorts RuleTable by the first code unit of Latin exactly as a selection sort
// that swaps the first smallest remaining record into place would, but in
// O(n log n): positions are tracked per first code unit.
void SortRuleTable() {
    const std::size_t n = RuleTable.size();
    std::map<char16_t, std::set<std::size_t>> positions;
    for (std::size_t i = 0; i < n; ++i) positions[RuleTable[i].Latin[0]].insert(i);
    for (std::size_t p = 0; p < n; ++p) {
        auto smallest = positions.begin();
        const std::size_t m = *smallest->second.begin();
        smallest->second.erase(smallest->second.begin());
        if (smallest->second.empty()) positions.erase(smallest);
        if (m != p) {
            auto& from = positions[RuleTable[p].Latin[0]];
            from.erase(p);
            from.insert(m);
            std::swap(RuleTable[p], RuleTable[m]);
        }
    }
}

void BuildLetterIndex() {
    for (std::size_t p = 0; p < RuleTable.size(); ++p) {
        const char16_t unit = RuleTable[p].Latin[0];
        if (p > 0 && RuleTable[p - 1].Latin[0] == unit) continue;
        if (unit >= u'A' && unit <= u'Z') LetterIndex[unit - u'A'] = static_cast<std::int32_t>(p);
        else if (unit >= u'a' && unit <= u'z') LetterIndex[26 + (unit - u'a')] = static_cast<std::int32_t>(p);
    }
}

struct PairHash {
    std::size_t operator()(const std::pair<std::u16string, std::u16string>& p) const {
        const std::hash<std::u16string> h;
        return h(p.first) * 31 + h(p.second);
    }
};

}  // namespace

std::u16string ParseCodePoints(std::u16string_view value) { return Decode(value, nullptr); }

std::u16string DuplicateKeyMessage(std::u16string_view key) {
    return u"Dravik input \"" + std::u16string(key) + u"\" has two or more entries, please change the code.txt.";
}

void ReportDuplicateKeys() {
    // Same boxes in the same order as comparing every ordered pair (i, j),
    // without the quadratic scan: each key's positions are gathered first.
    // The boxes are modal, and n equal keys make n * (n - 1) of them, so after
    // kMaxDuplicateBoxes one last box tells how many more there were.
    std::unordered_map<std::u16string_view, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < RuleTable.size(); ++i) byKey[RuleTable[i].Latin].push_back(i);
    std::uint64_t boxes = 0;
    for (std::size_t i = 0; i < RuleTable.size(); ++i) {
        const auto& same = byKey[RuleTable[i].Latin];
        if (same.size() < 2) continue;
        const std::uint64_t pairs = same.size() - 1;
        if (boxes + pairs > kMaxDuplicateBoxes) {
            const std::uint64_t shown = kMaxDuplicateBoxes - boxes;
            for (std::uint64_t n = 0; n < shown; ++n)
                platform::ShowMessage(DuplicateKeyMessage(RuleTable[i].Latin), u"Error");
            std::uint64_t more = pairs - shown;
            for (std::size_t j = i + 1; j < RuleTable.size(); ++j) more += byKey[RuleTable[j].Latin].size() - 1;
            platform::ShowMessage(u"Dravik input has " + Utf8ToUtf16(std::to_string(more)) +
                                      u" more reports of keys with two or more entries, please change the code.txt.",
                                  u"Error");
            return;
        }
        boxes += pairs;
        for (std::size_t j : same)
            if (j != i) platform::ShowMessage(DuplicateKeyMessage(RuleTable[i].Latin), u"Error");
    }
}

std::int32_t FirstRuleIndex(std::u16string_view text) {
    if (text.empty()) return 0;
    const char16_t unit = text[0];
    if (unit >= u'a' && unit <= u'z') return LetterIndex[26 + (unit - u'a')];
    if (unit >= u'A' && unit <= u'Z') return LetterIndex[unit - u'A'];
    return 0;
}

const LanguageFileReport& LastLanguageFileReport() { return gReport; }

void LoadLanguageFile(const std::u16string& fileName) {
    const std::vector<std::u16string> lines = ReadTextLines(fileName);

    gReport = LanguageFileReport{};
    RuleTable.clear();
    ExtraSuffix.clear();

    std::vector<TransliterationRule> vowelSigns, consonants, exceptions;
    std::int32_t section = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const KeyValue kv = SplitLine(lines[n]);
        const auto lineNo = static_cast<std::int32_t>(n + 1);
        if (n == 0) {
            gReport.headerLine = lines[0];
            if (kv.key == u"ex") {
                gReport.headerIsEx = true;
                ExtraSuffix = ParseCodePoints(kv.value);
            }
            continue;
        }
        if (IsSeparator(kv)) {
            if (section >= 4) gReport.ignoredLines.push_back(lineNo);
            ++section;
            ++gReport.separators;
            continue;
        }
        if (section >= 4) {
            gReport.ignoredLines.push_back(lineNo);
            continue;
        }
        if (section == 3) {
            exceptions.push_back({kv.value, kv.key});
            continue;
        }
        bool clean = true;
        std::u16string text = Decode(kv.value, &clean);
        if (!clean) gReport.undecodableValues.push_back({lineNo, kv.key, kv.value});
        if (section == 0) {
            vowelSigns.push_back({std::move(text), kv.key});
            continue;
        }
        if (kv.key.empty()) {  // a rule needs a key: the matcher reads its first unit
            gReport.emptyKeyLines.push_back(lineNo);
            continue;
        }
        if (section == 2) {
            text += ExtraSuffix;
            consonants.push_back({text, kv.key});
        } else {
            gReport.standalone.push_back({text, kv.key});
        }
        RuleTable.push_back({std::move(text), kv.key});
    }

    gReport.vowelSigns = vowelSigns;
    gReport.consonants = consonants;
    gReport.exceptions = exceptions;

    std::unordered_set<std::pair<std::u16string, std::u16string>, PairHash> excluded;
    for (const auto& e : exceptions) excluded.insert({e.Latin, e.Sinhala});
    RuleTable.reserve(RuleTable.size() + vowelSigns.size() * consonants.size());
    for (const auto& v : vowelSigns) {
        for (const auto& c : consonants) {
            if (excluded.count({c.Latin, v.Latin})) continue;
            std::u16string text = c.Sinhala;
            if (!text.empty()) text.pop_back();
            text += v.Sinhala;
            RuleTable.push_back({std::move(text), c.Latin + v.Latin});
        }
    }

    ReportDuplicateKeys();
    LetterIndex.fill(0);
    SortRuleTable();
    BuildLetterIndex();
    BuildRuleIndex();
}
