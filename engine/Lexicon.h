// The compiled lexicon: Sinhala words with a frequency and the sources that
// attest them, filed under the consonant skeletons they can be typed as.
//
// One little-endian file, read whole and checked before use:
//   header   "KVLEX" 0x1A 0x00 kFormatVersion, then u32 file size, u32
//            checksum (FNV-1a of every byte after the first 16), u32 word
//            count W, u32 word text size, u32 key count K, u32 key text
//            size, u32 posting count P, u32 zero
//   words    (W+1) u32 text offsets, W frequency bytes, W source bytes, W
//            written-register frequency bytes, the texts (compact Sinhala,
//            see SmartSpelling.h), sorted, distinct
//   keys     (K+1) u32 text offsets, (K+1) u32 posting offsets, the key
//            texts (skeleton letters a-z), sorted, distinct
//   postings P u32 word numbers, each key's most frequent words first
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smart {

constexpr std::uint8_t kFormatVersion = 2;
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kMaxWordBytes = 64;
// How many skeletons each word is filed under at most.
constexpr std::size_t kMaxSkeletons = 6;

// Source bits, from the letters of a word list's SOURCES column.
enum Source : std::uint8_t {
    kTesseract = 1,     // t: the OCR word list
    kHunspellStem = 2,  // h
    kHunspellForm = 4,  // a: a form expanded by affix rules
    kCommon = 8,        // c: the reviewed list of everyday words
    kInterface = 16,    // f: seen in program interface translations
    kOther = 128,       // any other letter
};

// FNV-1a over the bytes.
std::uint32_t Fnv1a(std::string_view bytes);
// The checksum the header holds for these file bytes (of the bytes after the
// first 16; 0 for a file shorter than that).
std::uint32_t LexiconChecksum(std::string_view file);

// A frequency count in one byte: 8 * log2(count + 1), at most 255.
std::uint8_t FrequencyByte(std::uint64_t count);

struct CompileReport {
    std::size_t lines = 0, words = 0, skipped = 0, keys = 0, postings = 0;
    std::vector<std::size_t> skippedLines;  // 1-based, the first few only
};

// Compiles a word list (UTF-8 lines WORD<TAB>COUNT<TAB>SOURCES[<TAB>WRITTEN],
// WRITTEN the word's count in written texts, 0 when absent) into the file's
// bytes. Lines whose word is not Sinhala text or is too long are skipped and
// reported; a word listed twice keeps the larger counts and all sources.
// Fails only when no word is left.
bool CompileLexicon(std::string_view wordList, std::string& file, CompileReport& report, std::string& error);

class Lexicon {
public:
    // Checks everything before taking the bytes; on failure leaves the
    // lexicon empty and says why in `error`.
    bool Load(std::string bytes, std::string& error);
    void Clear();
    bool Empty() const { return wordCount_ == 0; }

    std::uint32_t WordCount() const { return wordCount_; }
    std::string_view Word(std::uint32_t id) const;  // compact form
    std::uint8_t Frequency(std::uint32_t id) const { return static_cast<std::uint8_t>(bytes_[freqAt_ + id]); }
    std::uint8_t Sources(std::uint32_t id) const { return static_cast<std::uint8_t>(bytes_[sourcesAt_ + id]); }
    // How often the word occurs in written texts (the written register), in
    // the same steps as Frequency.
    std::uint8_t Written(std::uint32_t id) const { return static_cast<std::uint8_t>(bytes_[writtenAt_ + id]); }

    // The word's number, or -1.
    std::int64_t Find(std::string_view packed) const;

    // The words filed under a skeleton, most frequent first.
    struct Postings {
        const char* at = nullptr;  // u32 word numbers, unaligned
        std::uint32_t count = 0;
        std::uint32_t operator[](std::uint32_t i) const;
    };
    Postings Lookup(std::string_view skeleton) const;

    std::size_t MemoryBytes() const { return bytes_.capacity(); }

private:
    std::uint32_t U32(std::size_t at) const;
    std::string_view Key(std::uint32_t k) const;

    std::string bytes_;
    std::uint32_t wordCount_ = 0, keyCount_ = 0;
    std::size_t wordOffsetsAt_ = 0, freqAt_ = 0, sourcesAt_ = 0, writtenAt_ = 0, wordTextAt_ = 0;
    std::size_t keyOffsetsAt_ = 0, postingOffsetsAt_ = 0, keyTextAt_ = 0, postingsAt_ = 0;
};

}  // namespace smart
