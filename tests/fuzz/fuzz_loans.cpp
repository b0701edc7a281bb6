// Any bytes as the loans list: the parser skips what breaks the format and
// says where, and whatever it takes answers every lookup with well-formed
// loans, commonest first, the same for any case of the letters and for a
// second parse of the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Loans.h"
#include "base/Utf8.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t lineCount = 1;
    for (const char c : bytes) lineCount += c == '\n';

    smart::Loans loans;
    const smart::LoanParseReport report = loans.Parse(bytes);
    FUZZ_CHECK(report.spellings == loans.SpellingCount());
    FUZZ_CHECK(loans.Empty() == (report.spellings == 0));
    FUZZ_CHECK(report.problems.size() <= smart::kMaxLoanProblems && report.problems.size() <= report.skipped);
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        FUZZ_CHECK(report.problems[i].line >= 1 && report.problems[i].line <= lineCount);
        FUZZ_CHECK(!report.problems[i].what.empty());
        FUZZ_CHECK(i == 0 || report.problems[i - 1].line <= report.problems[i].line);
    }

    smart::Loans again;
    const smart::LoanParseReport second = again.Parse(bytes);
    FUZZ_CHECK(second.spellings == report.spellings && second.skipped == report.skipped);

    // Every run of letters, and each first column's spellings, looked up.
    std::vector<std::u16string> typed = {u"ok", u"phone", u""};
    std::u16string run;
    for (std::size_t i = 0; i <= size && typed.size() < 256; ++i) {
        const char c = i < size ? bytes[i] : '\n';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            run += static_cast<char16_t>(c);
        } else if (!run.empty()) {
            typed.push_back(run);
            run.clear();
        }
    }
    for (const std::u16string& t : typed) {
        const auto found = loans.Find(t);
        std::u16string upper = t;
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        FUZZ_CHECK(loans.Find(upper) == found, Utf16ToUtf8(t));
        FUZZ_CHECK(again.Find(t) == found, Utf16ToUtf8(t));
        for (std::size_t i = 0; i < found.size(); ++i) {
            FUZZ_CHECK(found[i].loanClass >= 1 && found[i].loanClass <= smart::kLoanClassCount);
            FUZZ_CHECK(!found[i].sinhala.empty() && found[i].sinhala.size() <= smart::kMaxLoanWord);
            for (const char16_t c : found[i].sinhala) FUZZ_CHECK((c >= 0x0D80 && c <= 0x0DFF) || c == 0x200D);
            FUZZ_CHECK(i == 0 || found[i - 1].loanClass <= found[i].loanClass);
            for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(found[j].sinhala != found[i].sinhala, "a word found twice");
        }
    }
    return 0;
}
