// The user's own words for smart typing: the words the user picked from the
// candidates (Sinhala, or the letters as typed kept in Latin), each with the letters typed for
// it and how often. Kept in memory and in "userwords.txt" beside the
// settings: plain UTF-8, one line for each word and its letters,
// `WORD<TAB>COUNT<TAB>LETTERS` (`WORD<TAB>COUNT` when the letters are not
// known). Nothing else the user types is ever stored, and the file is never
// sent anywhere.
//
// The store is bounded (lines and bytes); when it is full the least used
// line goes, and of equally used ones the one used longest ago.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SmartDecoder.h"

namespace smart {

inline constexpr char16_t kUserWordsFile[] = u"userwords.txt";
inline constexpr std::size_t kMaxUserWords = 2000;
inline constexpr std::size_t kMaxUserWordsBytes = 64 * 1024;  // of the file
inline constexpr std::size_t kMaxUserWordUnits = 40;          // UTF-16 code units of one word
inline constexpr std::size_t kMaxUserWordLetters = 40;        // letters typed for one word
inline constexpr std::uint32_t kMaxUserWordCount = 1000000;

// A word the store takes: 1 to kMaxUserWordUnits code units of the Sinhala
// block (and the joiners U+200C, U+200D), beginning with a letter; or 1 to
// kMaxUserWordUnits Latin letters a-z, A-Z (an English word kept as typed).
bool IsStorableWord(std::u16string_view word);

class UserWords {
public:
    // Replaces the words by those of a file's bytes. Any bytes are fine:
    // lines that are no `WORD<TAB>COUNT` or `WORD<TAB>COUNT<TAB>LETTERS`
    // with a storable word, a count of 1 or more and 1 to
    // kMaxUserWordLetters letters a-z are skipped; a word and letters given
    // twice add up; a UTF-8 byte-order mark is no part of the first word. The
    // bounds hold afterwards.
    void Parse(std::string_view bytes);
    // The file's bytes: one line per word and letters, least recently used
    // first, LF ends.
    std::string Serialize() const;

    // One more choice of `word` for the typed `letters` (kept in lower case;
    // none kept when they are not 1 to kMaxUserWordLetters Latin letters);
    // false (and no change) when it is no storable word.
    bool Add(std::u16string_view word, std::u16string_view letters = {});
    void Clear();

    // Every word with how often it was chosen, whatever the letters: most
    // used first (ties: most recently used first).
    std::vector<std::pair<std::u16string, std::uint32_t>> Entries() const;
    // The lines held (a word chosen for two spellings is two).
    std::size_t Size() const { return entries_.size(); }
    // How often `word` was chosen for `letters` (any case).
    std::uint32_t Count(std::u16string_view word, std::u16string_view letters) const;
    // Every line: the word, the letters it was chosen for (as kept) and how
    // often; least recently used first.
    std::vector<UserChoice> Choices() const;

    // From and to kUserWordsFile through the platform seam. A missing file is
    // an empty store. Reading stops at a bound past kMaxUserWordsBytes.
    // Throws EInOutError when the file exists but cannot be read, or cannot
    // be written; a write goes beside the file first and then over it.
    void Load();
    void Save() const;

private:
    struct Entry {
        std::u16string word;
        std::string letters;  // lower case a-z, or empty
        std::uint32_t count = 0;
        std::uint64_t used = 0;  // larger: used more recently
    };
    void Bound();

    std::vector<Entry> entries_;  // in order of last use, oldest first
    std::uint64_t clock_ = 0;
};

}  // namespace smart
