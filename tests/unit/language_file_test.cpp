// Loading a language file: sections, header, separators, combined rules,
// the duplicate report, the first-letter sort and the letter index.
#include <random>

#include "base/Errors.h"
#include "engine/LanguageFile.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::Units;

// The twelve-line example: vowel signs a, aa, i; vowels a, aa; consonants k, r;
// no 'r' + 'i'.
using testing_support::kWorkedExample;

class LanguageFile : public testing_support::FreshDesktop {
protected:
    void Load(const std::string& bytes) {
        WriteFile("code.txt", bytes);
        LoadLanguageFile(u"code.txt");
    }
    static std::vector<std::u16string> Keys() {
        std::vector<std::u16string> keys;
        for (const auto& r : RuleTable) keys.push_back(r.Latin);
        return keys;
    }
    static std::u16string TextOf(const std::u16string& key) {
        for (const auto& r : RuleTable)
            if (r.Latin == key) return r.Sinhala;
        return u"<none>";
    }
};

TEST_F(LanguageFile, WorkedExampleBuildsTheSortedTableAndIndex) {
    Load(kWorkedExample);
    EXPECT_EQ(ExtraSuffix, Units({0x0DCA}));
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"a", u"aa", u"k", u"ka", u"kaa", u"ki", u"r", u"raa", u"ra"}));
    EXPECT_TEXT(TextOf(u"k"), Units({0x0D9A, 0x0DCA}));
    EXPECT_TEXT(TextOf(u"ka"), Units({0x0D9A}));
    EXPECT_TEXT(TextOf(u"kaa"), Units({0x0D9A, 0x0DCF}));
    EXPECT_TEXT(TextOf(u"ki"), Units({0x0D9A, 0x0DD2}));
    EXPECT_TEXT(TextOf(u"raa"), Units({0x0DBB, 0x0DCF}));
    EXPECT_TEXT(TextOf(u"a"), Units({0x0D85}));
    std::array<std::int32_t, 52> expected{};
    expected[26] = 0;  // a
    expected[36] = 2;  // k
    expected[43] = 6;  // r
    EXPECT_EQ(LetterIndex, expected);
    EXPECT_TRUE(sim::Messages().empty());
}

// The sort is a selection sort on the first code unit that swaps the first
// smallest record into place; the order within a letter decides which of two
// equal keys wins and the order of suggestions, so it must match exactly.
std::vector<std::u16string> SelectionSorted(std::vector<std::u16string> keys) {
    for (std::size_t p = 0; p < keys.size(); ++p) {
        std::size_t m = p;
        for (std::size_t j = p + 1; j < keys.size(); ++j)
            if (static_cast<std::uint16_t>(keys[j][0]) < static_cast<std::uint16_t>(keys[m][0])) m = j;
        std::swap(keys[p], keys[m]);
    }
    return keys;
}

TEST_F(LanguageFile, SortIsTheUnstableSelectionSort) {
    Load("x\n<end>,<end>\nka,1\nki,2\na,3\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"a", u"ki", u"ka"}));

    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::u16string> keys;
        std::string file = "header\n<end>,<end>\n";
        const int n = 1 + static_cast<int>(rng() % 120);
        for (int i = 0; i < n; ++i) {
            std::u16string key(1, static_cast<char16_t>(u'a' + rng() % 5));
            key += static_cast<char16_t>(u'0' + i / 100);
            key += static_cast<char16_t>(u'0' + (i / 10) % 10);
            key += static_cast<char16_t>(u'0' + i % 10);
            keys.push_back(key);
            file += std::string(key.begin(), key.end()) + "," + std::to_string(i) + "\n";
        }
        Load(file);
        ASSERT_EQ(Keys(), SelectionSorted(keys)) << "round " << round;
    }
}

TEST_F(LanguageFile, EachOrderedPairOfEqualKeysGetsItsOwnBox) {
    Load("h\n<end>,<end>\nka,1\nki,2\nka,3\nka,4\nki,5\n");
    const std::u16string ka = u"Dravik input \"ka\" has two or more entries, please change the code.txt.";
    const std::u16string ki = u"Dravik input \"ki\" has two or more entries, please change the code.txt.";
    // Table order ka ki ka ka ki: i=0 -> two ka, i=1 -> one ki, i=2,3 -> two ka each, i=4 -> one ki.
    const std::vector<std::u16string> expected{ka, ka, ki, ka, ka, ka, ka, ki};
    ASSERT_EQ(sim::Messages().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sim::Messages()[i].text, expected[i]);
        EXPECT_EQ(sim::Messages()[i].caption, u"Error");
    }
    EXPECT_EQ(RuleTable.size(), 5u);  // duplicates are reported, not removed
}

TEST_F(LanguageFile, ThousandsOfDuplicateBoxesEndInOneSummaryBox) {
    // 12 equal keys make 132 ordered pairs: 100 boxes, then the rest counted.
    std::string file = "h\n<end>,<end>\n";
    for (int i = 0; i < 12; ++i) file += "ka," + std::to_string(i) + "\n";
    Load(file);
    ASSERT_EQ(sim::Messages().size(), 101u);
    EXPECT_EQ(sim::Messages()[99].text, u"Dravik input \"ka\" has two or more entries, please change the code.txt.");
    EXPECT_EQ(sim::Messages()[100].text,
              u"Dravik input has 32 more reports of keys with two or more entries, please change the code.txt.");
    EXPECT_EQ(sim::Messages()[100].caption, u"Error");
}

TEST_F(LanguageFile, LaterOfEqualKeysIsTheLastInTheSortedTable) {
    Load("h\n<end>,<end>\nka,1\nka,2\nb,9\n");
    // 'b' is swapped with the first 'ka', which so ends up after the second.
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"b", u"ka", u"ka"}));
    EXPECT_EQ(RuleTable[1].Sinhala, Units({2}));
    EXPECT_EQ(RuleTable[2].Sinhala, Units({1}));
}

TEST_F(LanguageFile, HeaderLineIsAlwaysConsumed) {
    Load("a,3461\n<end>,<end>\nb,3462\n");
    EXPECT_TRUE(ExtraSuffix.empty());
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"b"}));  // the rule on line 1 is lost

    Load("ex, 3530 8205\n<end>,<end>\n<end>,<end>\nk,3482\n<end>,<end>\n");
    EXPECT_EQ(ExtraSuffix, Units({0x0DCA, 0x200D}));
    EXPECT_EQ(TextOf(u"k"), Units({0x0D9A, 0x0DCA, 0x200D}));

    // A two-unit suffix: the combination cut removes only its last unit.
    Load("ex,3530 8205\na,\ni,3538\n<end>,<end>\n<end>,<end>\nk,3482\n<end>,<end>\n");
    EXPECT_EQ(TextOf(u"ka"), Units({0x0D9A, 0x0DCA}));
    EXPECT_EQ(TextOf(u"ki"), Units({0x0D9A, 0x0DCA, 0x0DD2}));

    Load("EX,3530\n<end>,<end>\nb,1\n");
    EXPECT_TRUE(ExtraSuffix.empty());
}

TEST_F(LanguageFile, SeparatorsNeedBothColumnsExactly) {
    // Blanks around the columns still make a separator; capitals or a bare
    // "<end>" (no comma, so an empty key) do not.
    Load("h\n<end>,<end>\n  <end> ,\t<end>  \nk,3482\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"k"}));  // k landed in section 2
    EXPECT_EQ(TextOf(u"k"), Units({0x0D9A}));

    Load("h\n<end>,<end>\n<END>,<end>\n<end>\nb,2\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"<END>", u"b"}));  // all of section 1; "<end>" alone has no key
    EXPECT_EQ(LastLanguageFileReport().emptyKeyLines, std::vector<std::int32_t>{4});
}

TEST_F(LanguageFile, KeyAndValueSplitAtTheFirstComma) {
    Load("h\n<end>,<end>\n"
         "ka,3482,3530\n"   // later commas belong to the value: no integer -> U+0000
         "ki,3482 x\n"      // a piece that is no integer -> U+0000
         ",3461\n"          // comma first: the whole line is the key
         " kb , $D9A 0x0DCA \n"
         "kc,\n");          // empty value -> empty text
    EXPECT_EQ(TextOf(u"ka"), Units({0x0000}));
    EXPECT_EQ(TextOf(u"ki"), Units({0x0D9A, 0x0000}));
    EXPECT_EQ(TextOf(u",3461"), Units({0x0D85}));
    EXPECT_EQ(TextOf(u"kb"), Units({0x0D9A, 0x0DCA}));
    EXPECT_EQ(TextOf(u"kc"), u"");
    EXPECT_EQ(LastLanguageFileReport().undecodableValues.size(), 2u);
    EXPECT_EQ(LetterIndex[26 + ('k' - 'a')], 1);  // ",3461" sorts first and sets no slot
}

TEST_F(LanguageFile, LinesWithoutAKeyNeverBecomeRules) {
    Load("ex,3530\n<end>,<end>\n\n3461\n  ,3462\na,3461\n<end>,<end>\n\nk,3482\n<end>,<end>\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"a", u"k"}));
    EXPECT_EQ(LastLanguageFileReport().emptyKeyLines, (std::vector<std::int32_t>{3, 4, 5, 8}));
}

TEST_F(LanguageFile, BlankLinesInVowelAndExceptionSections) {
    // A blank line in section 0 is a vowel sign with an empty key and text:
    // each consonant gets a second rule with its own key, minus its last unit.
    Load("ex,3530\n\na,\n<end>,<end>\n<end>,<end>\nk,3482\n<end>,<end>\n\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"k", u"k", u"ka"}));
    EXPECT_EQ(sim::Messages().size(), 2u);
    EXPECT_EQ(RuleTable[0].Sinhala, Units({0x0D9A, 0x0DCA}));
    EXPECT_EQ(RuleTable[1].Sinhala, Units({0x0D9A}));
}

TEST_F(LanguageFile, ExceptionsSuppressOnlyTheNamedPair) {
    Load(kWorkedExample + "k,aa\nr, a \n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"a", u"aa", u"k", u"ka", u"ki", u"raa", u"r"}));
}

TEST_F(LanguageFile, LinesAfterTheFourthSeparatorChangeNothing) {
    Load(kWorkedExample + "<end>,<end>\nz,1\n<end>,<end>\nq,2\n");
    EXPECT_EQ(Keys().size(), 9u);
    EXPECT_EQ(LastLanguageFileReport().ignoredLines, (std::vector<std::int32_t>{14, 15, 16}));
}

TEST_F(LanguageFile, LineEndingsAndCtrlZ) {
    // LF, CR LF, a lone CR (dropped from the line), Ctrl+Z ends the file,
    // and the last line needs no line end.
    Load("h\n<end>,<end>\r\nk\ra,1\nki,2\nkb,3\x1A\nkc,4\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"ka", u"ki", u"kb"}));
    EXPECT_EQ(TextOf(u"kb"), Units({3}));

    Load("h\n<end>,<end>\nka,1");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"ka"}));

    // A UTF-8 byte-order mark (as editors save it) is no part of the "ex"
    // line; one anywhere else is text.
    Load("\xEF\xBB\xBF" "ex,3530\n<end>,<end>\nka,1\n");
    EXPECT_TEXT(ExtraSuffix, u"\u0DCA");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"ka"}));
    Load("ex,3530\n\xEF\xBB\xBF" "<end>,<end>\nka,1\n");
    EXPECT_EQ(LastLanguageFileReport().separators, 0);
}

TEST_F(LanguageFile, EmptyFileGivesEmptyTables) {
    Load("");
    EXPECT_TRUE(RuleTable.empty());
    EXPECT_TRUE(ExtraSuffix.empty());
    EXPECT_EQ(LetterIndex, (std::array<std::int32_t, 52>{}));
}

TEST_F(LanguageFile, MissingFileRaisesAnInputOutputError) {
    EXPECT_THROW(LoadLanguageFile(u"code.txt"), EInOutError);
    std::filesystem::create_directory("codedir.txt");
    EXPECT_THROW(LoadLanguageFile(u"codedir.txt"), EInOutError);
    EXPECT_TRUE(RuleTable.empty());
    EXPECT_TRUE(sim::Messages().empty());
}

TEST_F(LanguageFile, CaseAndNonLetterFirstUnits) {
    Load("h\n<end>,<end>\nka,1\nKa,2\n1a,3\nb,4\n");
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"1a", u"Ka", u"b", u"ka"}));
    EXPECT_EQ(LetterIndex['K' - 'A'], 1);
    EXPECT_EQ(LetterIndex[26 + 'b' - 'a'], 2);
    EXPECT_EQ(LetterIndex[26 + 'k' - 'a'], 3);
    EXPECT_EQ(FirstRuleIndex(u"kx"), 3);
    EXPECT_EQ(FirstRuleIndex(u"Kx"), 1);
    EXPECT_EQ(FirstRuleIndex(u"z"), 0);
    EXPECT_EQ(FirstRuleIndex(u"1"), 0);
}

}  // namespace
