#include "tools/lab/Guide.h"

#include <vector>

#include "engine/LanguageFile.h"
#include "engine/Utf8.h"

namespace lab {

namespace {

struct Entry {
    std::u16string key, text;
};

// Key/letter pairs, `perRow` pairs to a table row.
std::string Table(const std::vector<Entry>& entries, std::size_t perRow) {
    if (entries.empty()) return "";
    std::string out = "|";
    for (std::size_t i = 0; i < perRow; ++i) out += " key | gives |";
    out += "\n|";
    for (std::size_t i = 0; i < perRow; ++i) out += "---|---|";
    out += "\n";
    for (std::size_t i = 0; i < entries.size(); i += perRow) {
        out += "|";
        for (std::size_t j = i; j < i + perRow; ++j) {
            if (j < entries.size()) out += " `" + Utf16ToUtf8(entries[j].key) + "` | " + Utf16ToUtf8(entries[j].text) + " |";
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
        if (!bare.empty()) bare.pop_back();  // without the suffix a vowel sign replaces
        consonants.push_back({c.Latin, bare});
    }
    if (!report.consonants.empty()) {
        const TSinhalaRec& first = report.consonants.front();
        for (const auto& v : report.vowelSigns) {
            std::u16string shown = first.Sinhala;
            if (!shown.empty()) shown.pop_back();
            signs.push_back({first.Latin + v.Latin, shown + v.Sinhala});
        }
    }
    std::string out;
    out += "Vowels and signs that stand alone:\n\n" + Table(standalone, 6) + "\n";
    out += "Consonants (alone they carry the virama; a vowel key after them gives the syllable):\n\n" +
           Table(consonants, 6) + "\n";
    out += "Vowel keys after a consonant, shown on the first consonant:\n\n" + Table(signs, 6);
    return out;
}

}  // namespace lab
