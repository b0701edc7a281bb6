// Smileys: loading smileys.txt or the built-in table, and replacing a smiley
// at the end of the typed history.
#include "base/Errors.h"
#include "engine/Symbols.h"
#include "base/Utf8.h"
#include "tests/unit/TestSupport.h"

namespace {

class Symbols : public testing_support::FreshDesktop {
protected:
    static std::vector<std::pair<std::u16string, int>> Table() {
        std::vector<std::pair<std::u16string, int>> t;
        for (const auto& s : SymbolTable) t.emplace_back(s.Symbol, s.EraseCount);
        return t;
    }
};

TEST_F(Symbols, BuiltInTableWhenThereIsNoFile) {
    LoadSymbolTable();
    const std::vector<std::pair<std::u16string, int>> expected{
        {u":s", 3}, {u":p", 3}, {u":S", 1}, {u":P", 1}, {u":O", 2},
        {u":o", 2}, {u":D", 3}, {u":lol:", 5}, {u"^o)", 2}};
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(MaxSymbolLength, 5);
}

TEST_F(Symbols, FileLinesAreSplitAtTheFirstCommaAndTrimmed) {
    WriteFile("smileys.txt",
              "  :-)  ,  2  \r\n"
              "no comma\n"
              ",3\n"          // nothing before the comma
              "B-),\n"        // nothing after it
              "\t;)\t,$A\n"   // hex count
              "<3,0x1\n"
              "<3,1\n");      // duplicates stay
    LoadSymbolTable();
    const std::vector<std::pair<std::u16string, int>> expected{{u":-)", 2}, {u";)", 10}, {u"<3", 1}, {u"<3", 1}};
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(MaxSymbolLength, 3);
}

TEST_F(Symbols, AnEmptyFileReplacesTheBuiltInTable) {
    WriteFile("smileys.txt", "");
    LoadSymbolTable();
    EXPECT_TRUE(SymbolTable.empty());
    EXPECT_EQ(MaxSymbolLength, 0);
}

// A bad line is skipped and named with its reason; the lines around it load.
TEST_F(Symbols, BadCountsSkipTheirLineAndNameIt) {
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
        const std::vector<SymbolFileProblem> problems = LoadSymbolTable();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].line, 2);
        EXPECT_EQ(problems[0].text, Utf8ToUtf16(c.line));
        EXPECT_EQ(problems[0].reason, c.reason);
        EXPECT_EQ(Table(), (std::vector<std::pair<std::u16string, int>>{{u":)", 2}, {u":-|", 1}}));
        EXPECT_EQ(MaxSymbolLength, 3);
    }
}

TEST_F(Symbols, SymbolsTooLongToRecognizeAreSkipped) {
    WriteFile("smileys.txt", std::string(300, '=') + ",1\n:),2\n");
    LoadSymbolTable();
    EXPECT_EQ(Table(), (std::vector<std::pair<std::u16string, int>>{{u":)", 2}}));
}

TEST_F(Symbols, ADirectoryNamedLikeTheFileIsNoFile) {
    std::filesystem::create_directory("smileys.txt");  // exists, but no file: built-in table
    LoadSymbolTable();
    EXPECT_EQ(SymbolTable.size(), 9u);
}

TEST_F(Symbols, DetectionErasesPastesAndResetsTheHistory) {
    LoadSymbolTable();
    sim::SetAppText(u"x:\u0DA9\u0DCA");
    SymbolHistory = u"a:D";
    LatinBuffer = u"D";
    PendingOutputLength = 2;
    OwnTextLength = 3;  // ":" and the two characters of "D"
    ASSERT_TRUE(DetectSymbol());
    // ":D" is the 7th entry: 3 Backspaces, then the paste.
    EXPECT_EQ(sim::AppText(), u"x:D");
    EXPECT_EQ(sim::Clipboard(), u":D");
    EXPECT_TRUE(SymbolHistory.empty());
    EXPECT_EQ(PendingOutputLength, 0);
    EXPECT_EQ(OwnTextLength, 0);
    EXPECT_EQ(LatinBuffer, u"D");
    int backspaces = 0;
    for (const auto& e : sim::Events()) backspaces += (e.vk == 8 && e.flags == 0);
    EXPECT_EQ(backspaces, 3);
}

TEST_F(Symbols, FirstMatchingEntryWinsAndCaseMatters) {
    WriteFile("smileys.txt", "o),1\n^o),2\n:s,0\n");
    LoadSymbolTable();
    sim::SetAppText(u"abcd");
    SymbolHistory = u"^o)";
    OwnTextLength = 4;
    ASSERT_TRUE(DetectSymbol());
    EXPECT_EQ(sim::AppText(), u"abco)");  // 'o)' came first, with its own count

    SymbolHistory = u":S";
    EXPECT_FALSE(DetectSymbol());
    EXPECT_EQ(SymbolHistory, u":S");
    SymbolHistory = u"s";  // shorter than every symbol but one
    EXPECT_FALSE(DetectSymbol());
}

// The erase never goes further back than what the word's own keys left.
TEST_F(Symbols, TheEraseStopsAtTheWordsOwnText) {
    WriteFile("smileys.txt", "<3,10\n");
    LoadSymbolTable();
    sim::SetAppText(u"user text <");
    SymbolHistory = u"<3";
    OwnTextLength = 1;
    ASSERT_TRUE(DetectSymbol());
    EXPECT_EQ(sim::AppText(), u"user text <3");
}

TEST_F(Symbols, AFailingPasteStillCountsAsAHit) {
    LoadSymbolTable();
    sim::SetClipboardFails(true);
    SymbolHistory = u":p";
    PendingOutputLength = 2;
    EXPECT_TRUE(DetectSymbol());
    EXPECT_EQ(sim::Beeps(), 1);
    EXPECT_TRUE(SymbolHistory.empty());
    EXPECT_EQ(PendingOutputLength, 0);
}

}  // namespace
