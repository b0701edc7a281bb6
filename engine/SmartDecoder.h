// Smart typing: ranked Sinhala words for romanized letters typed ad hoc
// (`gedara`, `yanawa`, `hondyi`), from a compiled lexicon, the rule table and
// the user's own words. Portable: no OS calls, no global typing state touched.
//
// How it ranks: the words filed under the typed letters' consonant skeleton
// (SmartSpelling.h) are scored by how closely the letters spell them (a
// weighted alignment) plus a prior from their frequency and sources. The
// rules' own result gets a small bonus when it is a word vouched for by more
// than the OCR word list (so a word typed by the rules comes first unless the
// letters plainly mean a far commoner word: `oya` is ඔයා, though the rules
// give ඔය), and a larger one when the letters mark vowel length or case as
// the rules do (`kaLaa`); the user's words get one that grows with each
// choice. When no whole word fits well, a word with a particle written onto
// it is tried (යාළුවා + ටත් for `yaluwatath`); when nothing fits well, a
// guess built with the rules leads, so the answer is never empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SmartSpelling.h"

namespace smart {

// The compiled lexicon's file name, beside the language file.
inline constexpr char16_t kLexiconFileName[] = u"sinhala.lex";

struct Candidate {
    std::u16string text;  // Sinhala
    float score = 0;      // higher is better; comparable within one call only
};

// The ranking's weights; the defaults are fitted on real ad hoc text.
struct RankWeights {
    float frequency = 0.062f;  // per frequency step (8 steps per doubling of the count)
    float common = 1.25f;  // a word of the reviewed everyday list
    float commonClass = 0.35f;  // per doubling of an everyday word's frequency class
    float ocr = 1.525f;  // a word of the OCR word list
    float hunspell = 0.75f;  // a stem of the spelling dictionary
    float hunspellForm = 0.6f;  // a form made by the spelling dictionary's affix rules
    float interface = 0.0f;  // seen in program interface translations
    // A word the user has taught, and per doubling of the times chosen. Fitted
    // on a simulated user who picks the meant word whenever it is offered but
    // not first (the program itself puts a word first for the letters it was
    // chosen for): a larger bonus lets a word chosen for some letters take
    // over other letters it fits less well.
    float userWord = 2.0f;
    float userCount = 1.0f;
    float guessFloor = -1.375f;   // lexicon words scoring lower rank below the rules' guess
    float strictBonus = 0.25f;  // the rules' result, when it is a word vouched for beyond OCR
    float strictMarkedBonus = 1.0f;  // ... when the letters mark vowel length or a letter's case as the rules do (kalaa, kaLa)
    std::uint32_t strictSources = 14;  // the sources (Source bits) that make the rules' result a word: not OCR alone
    std::uint32_t maxEvaluated = 400;  // words scored per skeleton at most
    float particleBelow = -0.875f;  // when no whole word scores this much, a word with a particle written on (ඔයාද) is tried
    float particle = 0.625f;  // ... and scores this much less than its word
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
    // word before it, or empty (the lexicon holds no word pairs yet, so it
    // does not change the ranking). Uses the loaded rule table.
    std::vector<Candidate> Candidates(std::u16string_view latin, std::u16string_view previousWord,
                                      std::size_t maxCount) const;

    // What typing the letters with the rules gives (the strict result).
    static std::u16string StrictResult(std::u16string_view latin);
    // Whether the text is a word of the loaded lexicon.
    bool IsLexiconWord(std::u16string_view text) const;
    // The words in the lexicon, and the bytes the decoder holds.
    std::size_t LexiconWordCount() const;
    std::size_t MemoryBytes() const;

    // For tuning: the ranking's and the alignment's weights.
    void SetWeights(const RankWeights& rank, const AlignWeights& align);
    const RankWeights& RankWeightsInUse() const;
    const AlignWeights& AlignWeightsInUse() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace smart
