/*
 * Turns the rules of the last loaded language file into Markdown tables for a reader learning the
 * keys. TypingGuide sorts the load report into three lists of key and text pairs, and Table merges
 * the keys that give the same text and lays the cells out in rows. A language file has to be
 * loaded first.
 */
#include "tools/lab/Guide.h"

#include <algorithm>
#include <vector>

#include "engine/LanguageFile.h"
#include "base/Utf8.h"

namespace lab {

namespace {

struct Entry {
    std::u16string key, text;
};

// One cell per output text with all its keys, in the order the file first
// gives each text, `perRow` cells to a table row.
std::string Table(const std::vector<Entry>& entries, std::size_t perRow) {
    std::vector<std::pair<std::u16string, std::string>> groups;
    for (const auto& e : entries) {
        // A linear search over a vector, not a map, keeps the texts in the order of their first
        // appearance.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == e.text; });
        if (it == groups.end()) {
            groups.emplace_back(e.text, "");
            it = groups.end() - 1;
        }
        it->second += (it->second.empty() ? "`" : " `") + Utf16ToUtf8(e.key) + "`";
    }
    if (groups.empty()) return "";
    std::string out = "|";
    for (std::size_t i = 0; i < perRow; ++i) out += " gives | keys |";
    out += "\n|";
    for (std::size_t i = 0; i < perRow; ++i) out += "---|---|";
    out += "\n";
    for (std::size_t i = 0; i < groups.size(); i += perRow) {
        out += "|";
        // Runs to the full row width even past the last group, so that each row has the same
        // number of columns. With 5 groups and 4 per row, the second row holds one filled cell and
        // three blank ones.
        for (std::size_t j = i; j < i + perRow; ++j) {
            if (j < groups.size())
                out.append(" ").append(Utf16ToUtf8(groups[j].first)).append(" | ").append(groups[j].second)
                    .append(" |");
            else out += "  |  |";
        }
        out += "\n";
    }
    return out;
}

}  // namespace

std::string TypingGuide() {
    const LanguageFileReport& report = LastLanguageFileReport();
    std::vector<Entry> standalone, consonants, signs;
    for (const auto& r : report.standalone) standalone.push_back({r.Latin, r.Sinhala});
    for (const auto& c : report.consonants) {
        std::u16string bare = c.Sinhala;
        // For a consonant k giving 0D9A 0DCA, this leaves 0D9A.
        if (!bare.empty()) bare.pop_back();  // without the suffix a vowel sign replaces
        consonants.push_back({c.Latin, bare});
    }
    // front() needs at least one consonant; without one the signs table stays empty.
    if (!report.consonants.empty()) {
        const TransliterationRule& first = report.consonants.front();
        for (const auto& v : report.vowelSigns) {
            std::u16string shown = first.Sinhala;
            if (!shown.empty()) shown.pop_back();
            // With k as the first consonant and aa giving 0DCF, the entry reads kaa and 0D9A 0DCF.
            signs.push_back({first.Latin + v.Latin, shown + v.Sinhala});
        }
    }
    std::string out;
    out += "Vowels and signs that stand alone:\n\n" + Table(standalone, 4) + "\n";
    out += "Consonants (alone they carry the virama; a vowel key after them gives the syllable):\n\n" +
           Table(consonants, 4) + "\n";
    out += "Vowel keys after a consonant, shown on the first consonant:\n\n" + Table(signs, 4);
    return out;
}

}  // namespace lab
