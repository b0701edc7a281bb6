// Smart typing: ranked Sinhala words for romanized letters typed ad hoc
// (`gedara`, `yanawa`, `hondyi`), from a compiled lexicon, the rule table and
// the user's own words. Portable: no OS calls, no global typing state touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smart {

struct Candidate {
    std::u16string text;  // Sinhala
    float score = 0;      // higher is better; comparable within one call only
};

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Takes a compiled lexicon file's bytes. On a truncated, empty or damaged
    // file returns false with a readable reason in `error`; the decoder then
    // has no lexicon and answers with the strict rules' result only.
    bool LoadLexicon(std::string bytes, std::string& error);
    bool HasLexicon() const;

    // The user's own words (Sinhala word, times chosen); they rank high.
    void SetUserWords(std::vector<std::pair<std::u16string, std::uint32_t>> words);

    // Ranked candidates for the letters of one word as typed, best first, at
    // most `maxCount`. Never empty for non-empty letters: a word the lexicon
    // lacks still gets the rules' best guess. `previousWord` is the Sinhala
    // word before it, or empty. Uses the loaded rule table.
    std::vector<Candidate> Candidates(std::u16string_view latin, std::u16string_view previousWord,
                                      std::size_t maxCount) const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace smart
