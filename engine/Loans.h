// English loans: the Sinhala a chat writer means when typing an English word
// in Sinhala mode (`phone` ෆෝන්, `thanx` තෑන්ක්ස්), found by the English
// spelling as typed. Portable: parses the list's bytes, no OS calls, no
// global state.
//
// The list (loans.txt, UTF-8, a BOM allowed), one loan a line:
//   ENGLISH<TAB>SINHALA<TAB>CLASS[<TAB>FLAGS]
//   ENGLISH  spellings a-z (any case), separated by commas: thanks,thanx
//   SINHALA  one Sinhala word (the Sinhala block, ZWJ inside a conjunct)
//   CLASS    1 = the commonest in chat .. 11; a class is about 1.7 times as
//            frequent as the next
//   FLAGS    optional; `s`: the letters are also a common Sinhala word as
//            chat types it, so the loan should not come first
// Empty lines and lines starting with # are skipped. A line that breaks the
// format is skipped and reported with its number; so is a spelling listed
// again for the same Sinhala word (the first line counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smart {

// The list's file name, beside the lexicon.
inline constexpr char16_t kLoansFileName[] = u"loans.txt";

constexpr int kLoanClassCount = 11;
// Longer spellings or Sinhala words are reported and skipped.
constexpr std::size_t kMaxLoanSpelling = 40;
constexpr std::size_t kMaxLoanWord = 40;
// How many spellings a list may hold; the lines after that are reported.
constexpr std::size_t kMaxLoanSpellings = 200000;
// How many problems a parse keeps (the rest are only counted).
constexpr std::size_t kMaxLoanProblems = 50;

struct LoanMatch {
    std::u16string sinhala;
    std::uint8_t loanClass = 0;  // 1..kLoanClassCount, 1 = the commonest
    bool sinhalaToo = false;     // the letters also spell a common Sinhala word
    bool operator==(const LoanMatch&) const = default;
};

struct LoanProblem {
    std::size_t line = 0;  // 1-based
    std::string what;
};

struct LoanParseReport {
    std::size_t loans = 0;      // lines taken
    std::size_t spellings = 0;  // English spellings taken
    std::size_t skipped = 0;    // lines skipped, and repeated spellings
    std::vector<LoanProblem> problems;  // the first kMaxLoanProblems
};

class Loans {
public:
    // Replaces the loans with those of the list's bytes.
    LoanParseReport Parse(std::string_view bytes);
    void Clear();
    bool Empty() const { return keys_.empty(); }
    std::size_t SpellingCount() const { return keys_.size(); }

    // The loans `latin` (letters as typed, any case) is an English spelling
    // of: the commonest class first, then in the list's order. Empty when the
    // letters spell no loan or hold anything but the letters a-z, A-Z.
    std::vector<LoanMatch> Find(std::u16string_view latin) const;

    std::size_t MemoryBytes() const;

private:
    struct Loan {
        std::uint32_t at = 0;  // into words_
        std::uint8_t length = 0;
        std::uint8_t loanClass = 0;
        bool sinhalaToo = false;
        std::uint32_t line = 0;
    };
    struct Key {
        std::uint32_t at = 0;  // into spellings_
        std::uint8_t length = 0;
        std::uint32_t loan = 0;  // into loans_
    };
    std::string_view Spelling(const Key& key) const { return std::string_view(spellings_).substr(key.at, key.length); }
    std::u16string_view Word(const Loan& loan) const { return std::u16string_view(words_).substr(loan.at, loan.length); }

    std::string spellings_;  // lower case a-z
    std::u16string words_;
    std::vector<Loan> loans_;
    std::vector<Key> keys_;  // by spelling, then class, then line
};

}  // namespace smart
