/*
 * Turns a tab-separated list of English spellings and Sinhala words into sorted arrays, then finds
 * typed letters in them by binary search. Parsing checks a whole line before storing any of it,
 * appends to shared text buffers, then drops repeats and sorts the keys. Lookup relies on that
 * final order both for its search and for the order of its results. Keys and loans refer to text
 * and to one another by position, so the buffers can grow while a list is read.
 */
#include "engine/Loans.h"

#include <algorithm>
#include <tuple>

#include "base/Utf8.h"

namespace smart {

namespace {

// kNone is just the state before the first character; KindOf does not return it.
enum class Kind { kNone, kConsonant, kVowel, kVirama, kSign, kModifier, kJoiner, kOther };

// The gaps between the ranges are code points Unicode leaves unassigned; they fall through to
// kOther, which makes a word invalid.
Kind KindOf(char16_t c) {
    if ((c >= 0x0D9A && c <= 0x0DB1) || (c >= 0x0DB3 && c <= 0x0DBB) || c == 0x0DBD || (c >= 0x0DC0 && c <= 0x0DC6))
        return Kind::kConsonant;
    if (c >= 0x0D85 && c <= 0x0D96) return Kind::kVowel;
    if (c == 0x0DCA) return Kind::kVirama;
    if ((c >= 0x0DCF && c <= 0x0DD4) || c == 0x0DD6 || (c >= 0x0DD8 && c <= 0x0DDF) || c == 0x0DF2 || c == 0x0DF3)
        return Kind::kSign;
    if (c >= 0x0D81 && c <= 0x0D83) return Kind::kModifier;
    if (c == 0x200D) return Kind::kJoiner;
    return Kind::kOther;
}

// A word a writer could put down: a vowel sign or the virama only right after
// a consonant (so the two-part signs come composed, as NFC has them), a ZWJ
// only between a virama and a consonant, anusvara and visarga after a letter.
bool IsSinhalaWord(std::u16string_view word) {
    if (word.empty()) return false;
    Kind prev = Kind::kNone;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const Kind kind = KindOf(word[i]);
        switch (kind) {
        case Kind::kConsonant:
        case Kind::kVowel:
            if (kind == Kind::kVowel && prev == Kind::kJoiner) return false;
            break;
        case Kind::kVirama:
        case Kind::kSign:
            if (prev != Kind::kConsonant) return false;
            break;
        case Kind::kModifier:
            if (prev != Kind::kConsonant && prev != Kind::kVowel && prev != Kind::kSign) return false;
            break;
        case Kind::kJoiner:
            // Looks one character ahead, so a word cannot end in a joiner, though it may end in a
            // virama.
            if (prev != Kind::kVirama || i + 1 >= word.size() || KindOf(word[i + 1]) != Kind::kConsonant) return false;
            break;
        default:
            return false;
        }
        prev = kind;
    }
    return true;
}

// Returns 0 for anything but an ASCII letter; callers take that as the sign to stop.
char LowerLetter(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char>(c);
    if (c >= u'A' && c <= u'Z') return static_cast<char>(c - u'A' + 'a');
    return 0;
}

// Keeps empty parts: "a,,b" gives three and an empty text gives one, so the caller can count
// columns and notice a stray comma. The parts are views into `text` and live no longer than it
// does.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(by);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

void Loans::Clear() {
    spellings_.clear();
    words_.clear();
    loans_.clear();
    keys_.clear();
}

LoanParseReport Loans::Parse(std::string_view bytes) {
    Clear();
    LoanParseReport report;
    // Counts every problem, but keeps the text of the first kMaxLoanProblems alone.
    const auto problem = [&report](std::size_t line, std::string what) {
        ++report.skipped;
        if (report.problems.size() < kMaxLoanProblems) report.problems.push_back({line, std::move(what)});
    };
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a newline takes all that is left, which ends the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Counted before blank lines and # lines are passed over, so reported numbers match the
        // file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const auto columns = Split(line, '\t');
        if (columns.size() != 3 && columns.size() != 4) {
            problem(lineNumber, "expected ENGLISH<TAB>SINHALA<TAB>CLASS[<TAB>FLAGS]");
            continue;
        }
        const std::string_view cls = columns[2];
        int loanClass = 0;
        for (const char c : cls) {
            // Testing the value before the next digit joins keeps it from overflowing on long
            // input: "120" reaches 12, which is over 11, and is reset to 0 at the third digit.
            // "12" leaves the loop as 12, an empty column as 0, and the range check below refuses
            // both.
            if (c < '0' || c > '9' || loanClass > kLoanClassCount) {
                loanClass = 0;
                break;
            }
            loanClass = loanClass * 10 + (c - '0');
        }
        if (loanClass < 1 || loanClass > kLoanClassCount) {
            problem(lineNumber, "the class is not a number from 1 to 11");
            continue;
        }
        bool sinhalaToo = false;
        if (columns.size() == 4) {
            if (columns[3] != "s" && !columns[3].empty()) {
                problem(lineNumber, "unknown flags (only s is known)");
                continue;
            }
            sinhalaToo = columns[3] == "s";
        }
        const std::u16string word = Utf8ToUtf16(columns[1]);
        // Limits the length in UTF-16 units; the limit must stay within 255, as Loan::length is
        // one byte.
        if (word.size() > kMaxLoanWord || !IsSinhalaWord(word)) {
            problem(lineNumber, "not one well-formed Sinhala word");
            continue;
        }
        // Collected apart from the members, so that one bad spelling refuses the line with nothing
        // half stored.
        std::vector<std::string> spellings;
        bool good = true;
        for (const std::string_view s : Split(columns[0], ',')) {
            std::string lower;
            for (const char c : s) {
                const char l = LowerLetter(static_cast<unsigned char>(c));
                if (l == 0) break;
                lower += l;
            }
            // A shorter `lower` means the loop stopped at a character that is no letter. "thanks,
            // thanx" fails here, because its second part begins with a space.
            if (s.empty() || lower.size() != s.size() || s.size() > kMaxLoanSpelling) {
                good = false;
                break;
            }
            spellings.push_back(std::move(lower));
        }
        if (!good) {
            problem(lineNumber, "the English spellings are not a-z words separated by commas");
            continue;
        }
        // Repeats count towards the limit too, as they are dropped later.
        if (keys_.size() + spellings.size() > kMaxLoanSpellings) {
            problem(lineNumber, "too many spellings");
            continue;
        }

        const auto loan = static_cast<std::uint32_t>(loans_.size());
        // The offset is the size of words_ before the word is appended, so this must come before
        // the append; the same holds for keys_ and spellings_ below.
        loans_.push_back({static_cast<std::uint32_t>(words_.size()), static_cast<std::uint8_t>(word.size()),
                          static_cast<std::uint8_t>(loanClass), sinhalaToo,
                          static_cast<std::uint32_t>(lineNumber)});
        words_ += word;
        for (const std::string& s : spellings) {
            keys_.push_back({static_cast<std::uint32_t>(spellings_.size()), static_cast<std::uint8_t>(s.size()), loan});
            spellings_ += s;
        }
        ++report.loans;
    }
    // A spelling listed again for the same word: the earliest line counts.
    std::sort(keys_.begin(), keys_.end(), [this](const Key& a, const Key& b) {
        // Brings equal spelling and word pairs together with the earliest line first, which is
        // what lets the loop below compare neighbours alone.
        return std::forward_as_tuple(Spelling(a), Word(loans_[a.loan]), loans_[a.loan].line) <
               std::forward_as_tuple(Spelling(b), Word(loans_[b.loan]), loans_[b.loan].line);
    });
    std::vector<Key> kept;
    kept.reserve(keys_.size());
    for (const Key& key : keys_) {
        if (!kept.empty() && Spelling(kept.back()) == Spelling(key) && Word(loans_[kept.back().loan]) == Word(loans_[key.loan])) {
            std::string what(Spelling(key));
            what += " is listed for this word on line ";
            what += std::to_string(loans_[kept.back().loan].line);
            problem(loans_[key.loan].line, std::move(what));
            continue;
        }
        kept.push_back(key);
    }
    std::sort(kept.begin(), kept.end(), [this](const Key& a, const Key& b) {
        const Loan &la = loans_[a.loan], &lb = loans_[b.loan];
        return std::forward_as_tuple(Spelling(a), la.loanClass, la.line) <
               std::forward_as_tuple(Spelling(b), lb.loanClass, lb.line);
    });
    // Dropped keys leave their letters and loans behind, so the positions held by the kept keys
    // stay right.
    keys_ = std::move(kept);
    keys_.shrink_to_fit();
    report.spellings = keys_.size();
    // Repeats were found after all the lines had been read, so their problems must be moved in
    // among the others.
    std::sort(report.problems.begin(), report.problems.end(),
              [](const LoanProblem& a, const LoanProblem& b) { return a.line < b.line; });
    return report;
}

std::vector<LoanMatch> Loans::Find(std::u16string_view latin) const {
    std::vector<LoanMatch> found;
    if (latin.empty() || latin.size() > kMaxLoanSpelling) return found;
    std::string lower;
    for (const char16_t c : latin) {
        const char l = LowerLetter(c);
        if (l == 0) return found;
        lower += l;
    }
    // Works because spelling is the first sort criterion of keys_, and both sides are lower case.
    const auto first = std::lower_bound(keys_.begin(), keys_.end(), lower,
                                        [this](const Key& k, const std::string& s) { return Spelling(k) < s; });
    for (auto it = first; it != keys_.end() && Spelling(*it) == lower; ++it) {
        const Loan& loan = loans_[it->loan];
        // Copies the word, so a result outlives a later Parse or Clear.
        found.push_back({std::u16string(Word(loan)), loan.loanClass, loan.sinhalaToo});
    }
    return found;
}

// Counts reserved capacity rather than used size, without the object itself.
std::size_t Loans::MemoryBytes() const {
    return spellings_.capacity() + words_.capacity() * sizeof(char16_t) + loans_.capacity() * sizeof(Loan) +
           keys_.capacity() * sizeof(Key);
}

}  // namespace smart
