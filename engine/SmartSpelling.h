// How Sinhala words are spelt in Latin letters by people who type ad hoc:
// the consonant skeletons that find candidate words, and the weighted
// alignment of typed letters against a word's letters that ranks them.
//
// Sinhala words are handled in their compact lexicon form: one byte per
// UTF-16 unit, the offset from U+0D80 (0x00-0x7F), 0x80 for the zero-width
// joiner and 0x81 for the zero-width non-joiner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace smart {

constexpr std::uint8_t kZwjByte = 0x80;
constexpr std::uint8_t kZwnjByte = 0x81;

// Sinhala text (the Sinhala block, ZWJ, ZWNJ only) to its compact form;
// false when another unit occurs.
bool PackSinhala(std::u16string_view text, std::string& packed);
std::u16string UnpackSinhala(std::string_view packed);

// The skeleton of typed letters: vowels dropped, case folded, aspiration
// marks (the h of kh, th, dh, ...) dropped, dental and retroflex alike,
// w = v, doubled letters collapsed. `yanawa` -> "ynv".
std::string LatinSkeleton(std::u16string_view latin);

// The skeletons under which a word can be typed, the commonest spelling
// first (ඳ as "nd" or "d", ං as "n" or "m", a ය after a vowel kept or
// dropped, ...); at most `maxCount`.
std::vector<std::string> SinhalaSkeletons(std::string_view packed, std::size_t maxCount);

// The weights of the alignment; the defaults are fitted on real ad hoc text.
struct AlignWeights {
    float insertVowel = 7.2f;  // a typed vowel letter the word has no place for
    float insertH = 6.4f;  // a typed h the word has no place for
    float insertOther = 9.2f;  // any other typed letter the word has no place for
    float dropInherent = 1.125f;  // the vowel of a consonant inside the word not typed (mma, gedra)
    float dropInherentFinal = 2.75f;  // ... at the end of the word
    float inherentLong = 1.0f;  // the vowel of a bare consonant typed aa
    float dropASign = 1.5f;  // ා or ැ inside the word not typed (oywa for ඔයාව, kmthi for කැමති)
    float dropSign = 6.65f;  // a short vowel sign not typed
    float dropLongSign = 7.35f;  // a long vowel sign not typed
    float shortForLong = 0.05f;  // a long vowel sign typed short (a for ා, e for ේ) inside a word
    float finalShortForLong = 0.3f;  // ... at the end of a word (yanawa, mage)
    float vowelShortForLong = 0.1f;  // a long vowel letter typed short (e for ඒ, o for ඕ)
    float geminate = 4.5f;  // the first of two equal consonants not typed
    float retroflex = 0.15f;  // ට, ඩ, ණ, ළ typed like their dental twins
    float dropConsonant = 4.5f;  // a consonant not typed at all
    float otherInherent = 6.5f;  // the vowel of a bare consonant typed e, u or o inside a word
    float finalOtherInherent = 5.75f;  // ... at the end of a word (yanne for යන්න)
    float dropA = 4.5f;  // the vowel letter අ not typed
    float dropYa = 2.25f;  // ය not typed (after a vowel: ඇයි as ai)
    float viramaA = 2.875f;  // a consonant's virama typed a
    float viramaVowel = 2.95f;  // ... typed u or i
};

// The cost of typing `latin` (lower-case letters) for the word; 0 for the
// word's own spelling, more for every liberty taken. Stops early with some
// cost above `budget` once the result is sure to exceed it.
float AlignmentCost(std::string_view latin, std::string_view packed, const AlignWeights& w,
                    float budget = 1e30f);

// The same with the ways of typing every letter worked out once for a set of
// weights (what a decoder keeps).
struct SpellingTable;
std::shared_ptr<const SpellingTable> MakeSpellingTable(const AlignWeights& w);
std::size_t SpellingTableBytes();
float AlignmentCost(std::string_view latin, std::string_view packed, const SpellingTable& table,
                    float budget = 1e30f);

}  // namespace smart
