// The English loans: English spellings as typed -> the Sinhala chat writes
// for them, through the shipped list; and the parser's handling of lines
// that break the format.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/LanguageFile.h"
#include "engine/Loans.h"
#include "engine/SmartDecoder.h"
#include "base/Utf8.h"

namespace {

using testing_support::ReadPath;

std::string ReadShippedList() { return ReadPath(KELVANE_SOURCE_DIR "/tools/lexicon/loans.txt"); }

// The Sinhala of every match, in order, joined by '|'.
std::u16string Joined(const std::vector<smart::LoanMatch>& found) {
    std::u16string text;
    for (const auto& m : found) text += (text.empty() ? u"" : u"|") + m.sinhala;
    return text;
}

class ShippedLoansTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        loans_ = new smart::Loans;
        report_ = new smart::LoanParseReport(loans_->Parse(ReadShippedList()));
    }
    static void TearDownTestSuite() {
        delete loans_;
        delete report_;
    }
    static smart::Loans* loans_;
    static smart::LoanParseReport* report_;
};
smart::Loans* ShippedLoansTest::loans_ = nullptr;
smart::LoanParseReport* ShippedLoansTest::report_ = nullptr;

TEST_F(ShippedLoansTest, ListParsesWhole) {
    EXPECT_EQ(report_->skipped, 0u) << (report_->problems.empty() ? "" : report_->problems.front().what);
    EXPECT_GE(loans_->SpellingCount(), 1000u);
}

TEST_F(ShippedLoansTest, EnglishSpellingsAsTypedFindTheirLoans) {
    const struct {
        const char16_t* typed;
        const char16_t* loans;  // every match, commonest first
    } cases[] = {
        {u"phone", u"ෆෝන්"},
        {u"Phone", u"ෆෝන්"},  // any case
        {u"PHONE", u"ෆෝන්"},
        {u"fone", u"ෆෝන්"},  // a chat spelling
        {u"office", u"ඔෆිස්"},
        {u"cancel", u"කැන්සල්"},
        {u"thanks", u"තෑන්ක්ස්|තැන්ක්ස්"},  // the second Sinhala spelling after
        {u"thanx", u"තෑන්ක්ස්"},
        {u"ok", u"ඕකේ|ඔකේ"},
        {u"okay", u"ඕකේ|ඔකේ"},
        {u"plz", u"ප්ලීස්"},
        {u"meeting", u"මීටිං|මීටින්"},
        {u"school", u"ස්කූල්"},
        {u"sorry", u"සොරි|සොරී"},
        {u"bus", u"බස්"},
        {u"lunch", u"ලන්ච්"},
        {u"birthday", u"බර්ත්ඩේ"},
        {u"friday", u"ෆ්‍රයිඩේ"},  // a conjunct with its joiner
        // No loan: Sinhala as chat types it, the words left out for it, and
        // anything but letters.
        {u"gedara", u""},
        {u"mama", u""},
        {u"one", u""},
        {u"man", u""},
        {u"me", u""},
        {u"phon", u""},
        {u"phones", u""},
        {u"", u""},
        {u"ph0ne", u""},
        {u"phone ", u""},
        {u"ෆෝන්", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        EXPECT_TEXT(Joined(loans_->Find(c.typed)), c.loans);
    }
}

TEST_F(ShippedLoansTest, ClassesAndTheSinhalaMark) {
    const auto ok = loans_->Find(u"ok");
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[0].loanClass, 1);
    EXPECT_LT(ok[0].loanClass, ok[1].loanClass);
    EXPECT_FALSE(ok[0].sinhalaToo);
    // English letters that chat also types for a Sinhala word (ගමේ, ගස්).
    for (const char16_t* typed : {u"game", u"gas"}) {
        const auto found = loans_->Find(typed);
        ASSERT_EQ(found.size(), 1u) << Utf16ToUtf8(typed);
        EXPECT_TRUE(found[0].sinhalaToo) << Utf16ToUtf8(typed);
    }
}

// The loans' Sinhala words are in the word list too, so the decoder finds a
// loan typed phonetically; they join it at the lowest class and leave the
// everyday words typed ad hoc in their places.
class LoansInTheLexiconTest : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        WriteFile("code.txt", ReadPath(KELVANE_SOURCE_DIR "/data/code.txt"));
        LoadLanguageFile(u"code.txt");
        std::string error;
        const std::string bytes = ReadPath(KELVANE_LEXICON_FILE);
        ASSERT_FALSE(bytes.empty()) << "no lexicon at " KELVANE_LEXICON_FILE " (scripts/build.sh native builds it)";
        ASSERT_TRUE(decoder_.LoadLexicon(bytes, error)) << error;
    }
    smart::Decoder decoder_;
};

TEST_F(LoansInTheLexiconTest, PhoneticSpellingsFindTheLoanAndSinhalaKeepsItsWords) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        // Loans the common list does not have, which the rules spell otherwise.
        {u"salari", u"සැලරි"},
        {u"manejar", u"මැනේජර්"},
        {u"waksin", u"වැක්සින්"},
        {u"drama", u"ඩ්‍රාමා"},
        {u"visa", u"වීසා"},
        // Chat Sinhala that loans at their own classes would take over
        // (ඩන්, ක්ලීන්, ඇන්ටි).
        {u"dn", u"දැන්"},
        {u"klin", u"කලින්"},
        {u"nthi", u"නැති"},
    };
    for (const auto& [typed, word] : cases) {
        const auto found = decoder_.Candidates(typed, 1);
        ASSERT_FALSE(found.empty()) << Utf16ToUtf8(typed);
        EXPECT_TEXT(found[0].text, std::u16string(word)) << Utf16ToUtf8(typed);
    }
}

TEST(LoansParseTest, BadLinesAreSkippedAndReportedByNumber) {
    const std::string list =
        "\xEF\xBB\xBF# a comment\r\n"                     // 1: BOM, comment, CRLF
        "Phone,fone\t\xE0\xB7\x86\xE0\xB7\x9D\xE0\xB6\xB1\xE0\xB7\x8A\t2\r\n"  // 2: ෆෝන්, upper case folded
        "\n"                                              // 3
        "phone\t\xE0\xB7\x86\xE0\xB7\x9D\xE0\xB6\xB1\xE0\xB7\x8A\t5\n"  // 4: listed on line 2
        "phone\t\xE0\xB7\x86\xE0\xB7\x9C\xE0\xB6\xB1\xE0\xB7\x8A\t9\ts\n"  // 5: ෆොන්, a second spelling
        "bus\tබස්\n"                                      // 6: no class
        "bus\tබස්\t12\n"                                  // 7: class out of range
        "bus\tබස්\t0\n"                                   // 8
        "bus\tබස්\t3\tx\n"                                // 9: unknown flag
        "bus\tbus\t3\n"                                   // 10: not Sinhala
        "bus\t\xE0\xB7\x8F\xE0\xB6\xB6\t3\n"              // 11: a vowel sign first
        "bus\t\xE0\xB6\xB6\xE0\xB7\x99\xE0\xB7\x8A\t3\n"  // 12: two-part sign not composed
        "bus\tබස් බස්\t3\n"                               // 13: two words
        "gr8\tග්‍රේට්\t6\n"                                // 14: a digit
        "a,,b\tබස්\t3\n"                                  // 15: an empty spelling
        "bus\t\xFF\t3\n"                                  // 16: not UTF-8
        "bus\tබස්\t03\ts\n"                               // 17: good
        "friday\tෆ්‍රයිඩේ\t9";                             // 18: good, no line end
    smart::Loans loans;
    const smart::LoanParseReport report = loans.Parse(list);
    std::vector<std::size_t> lines;
    for (const auto& p : report.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(report.skipped, 12u);
    EXPECT_EQ(report.loans, 5u);
    EXPECT_EQ(report.spellings, 5u);  // phone fone (line 2), phone (5), bus, friday
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems.front().what.find("line 2"), std::string::npos) << report.problems.front().what;

    const auto phone = loans.Find(u"phone");
    ASSERT_EQ(phone.size(), 2u);
    EXPECT_EQ(phone[0], (smart::LoanMatch{u"ෆෝන්", 2, false}));
    EXPECT_EQ(phone[1], (smart::LoanMatch{u"ෆොන්", 9, true}));
    EXPECT_EQ(loans.Find(u"bus"), (std::vector<smart::LoanMatch>{{u"බස්", 3, true}}));
    EXPECT_TEXT(Joined(loans.Find(u"Friday")), u"ෆ්‍රයිඩේ");

    // A new parse replaces the old loans.
    loans.Parse("bus\tබස්\t4\n");
    EXPECT_TRUE(loans.Find(u"phone").empty());
    EXPECT_EQ(loans.SpellingCount(), 1u);
    loans.Clear();
    EXPECT_TRUE(loans.Empty());
}

}  // namespace
