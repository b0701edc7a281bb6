// Smileys: loading smileys.txt or the built-in table, and replacing a smiley
// at the end of the typed history.
#include "base/Errors.h"
#include "engine/Smileys.h"
#include "base/Utf8.h"

#include <optional>
#include "tests/unit/TestSupport.h"

namespace {

class Smileys : public testing_support::FreshDesktop {
protected:
    static std::vector<std::pair<std::u16string, int>> Table() {
        std::vector<std::pair<std::u16string, int>> t;
        for (const auto& s : SmileyTable) t.emplace_back(s.Symbol, s.EraseCount);
        return t;
    }
};

TEST_F(Smileys, BuiltInTableWhenThereIsNoFile) {
    LoadSmileyTable();
    const std::vector<std::pair<std::u16string, int>> expected{
        {u":s", 3}, {u":p", 3}, {u":S", 1}, {u":P", 1}, {u":O", 2},
        {u":o", 2}, {u":D", 3}, {u":lol:", 5}, {u"^o)", 2}};
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(MaxSmileyLength, 5);
}

TEST_F(Smileys, FileLinesAreSplitAtTheFirstCommaAndTrimmed) {
    WriteFile("smileys.txt",
              "  :-)  ,  2  \r\n"
              "no comma\n"
              ",3\n"          // nothing before the comma
              "B-),\n"        // nothing after it
              "\t;)\t,$A\n"   // hex count
              "<3,0x1\n"
              "<3,1\n");      // duplicates stay
    LoadSmileyTable();
    const std::vector<std::pair<std::u16string, int>> expected{{u":-)", 2}, {u";)", 10}, {u"<3", 1}, {u"<3", 1}};
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(MaxSmileyLength, 3);
}

TEST_F(Smileys, AnEmptyFileReplacesTheBuiltInTable) {
    WriteFile("smileys.txt", "");
    LoadSmileyTable();
    EXPECT_TRUE(SmileyTable.empty());
    EXPECT_EQ(MaxSmileyLength, 0);
}

// A bad line is skipped and named with its reason; the lines around it load.
TEST_F(Smileys, BadCountsSkipTheirLineAndNameIt) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {":),smile", "\"smile\" is not a valid integer value"},
        {"a,b,3", "\"b,3\" is not a valid integer value"},
        {":x,3x", "\"3x\" is not a valid integer value"},
        // Counts beyond one byte would erase an arbitrary part of the user's text.
        {":(,300", "\"300\" is not a valid erase count (0 to 255)"},
        {":(,-1", "\"-1\" is not a valid erase count (0 to 255)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile("smileys.txt", std::string(":),2\n") + c.line + "\n:-|,1\n");
        const std::vector<SmileyFileProblem> problems = LoadSmileyTable();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].line, 2);
        EXPECT_EQ(problems[0].text, Utf8ToUtf16(c.line));
        EXPECT_EQ(problems[0].reason, c.reason);
        EXPECT_EQ(Table(), (std::vector<std::pair<std::u16string, int>>{{u":)", 2}, {u":-|", 1}}));
        EXPECT_EQ(MaxSmileyLength, 3);
    }
}

TEST_F(Smileys, SymbolsTooLongToRecognizeAreSkipped) {
    WriteFile("smileys.txt", std::string(300, '=') + ",1\n:),2\n");
    LoadSmileyTable();
    EXPECT_EQ(Table(), (std::vector<std::pair<std::u16string, int>>{{u":)", 2}}));
}

TEST_F(Smileys, ADirectoryNamedLikeTheFileIsNoFile) {
    std::filesystem::create_directory("smileys.txt");  // exists, but no file: built-in table
    LoadSmileyTable();
    EXPECT_EQ(SmileyTable.size(), 9u);
}

// The detection: the first entry whose symbol ends the history, as the
// edit that erases what its keys left (never more than the word's own text)
// and inserts the symbol.
TEST_F(Smileys, DetectionGivesTheFirstMatchingEntrysEdit) {
    WriteFile("smileys.txt", "o),1\n^o),2\n:s,0\n<3,10\n:D,3\n");
    LoadSmileyTable();
    const struct {
        const char16_t* history;
        std::int32_t own;
        std::optional<TextEdit> edit;
    } cases[] = {
        {u"a:D", 3, TextEdit{3, u":D"}},
        {u"^o)", 4, TextEdit{1, u"o)"}},  // 'o)' comes first, with its own count
        {u":s", 5, TextEdit{0, u":s"}},
        {u"<3", 1, TextEdit{1, u"<3"}},   // the erase stops at the word's own text
        {u"<3", 0, TextEdit{0, u"<3"}},
        {u":S", 9, std::nullopt},         // case matters
        {u"s", 9, std::nullopt},          // shorter than the symbol
        {u":D ", 9, std::nullopt},        // only at the end
        {u"", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectSmiley(c.history, c.own), c.edit) << Utf16ToUtf8(c.history) << " own " << c.own;
    }
}

// Through the hook: a smiley whose paste the clipboard refused still ends
// the syllable, so the next letter erases nothing of the user's text and
// starts afresh.
TEST_F(Smileys, AFailingPasteLeavesNothingPending) {
    WriteFile("smileys.txt", ":k,3\n");
    TypeWithRules(testing_support::kWorkedExample);
    sim::SetAppText(u"user ");
    sim::SetClipboardFails(true);
    sim::Type(u":k");
    EXPECT_EQ(sim::Beeps(), 1);
    EXPECT_EQ(sim::AppText(), u"user ");
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), u"user \u0D85");
}

}  // namespace
