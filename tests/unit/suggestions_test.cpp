// The helper bar's completion text.
#include "engine/LanguageFile.h"
#include "engine/Suggestions.h"
#include "tests/unit/TestSupport.h"

namespace {

class Suggestions : public testing_support::FreshDesktop {
protected:
    // Goes through the real file loader, so the rules under test are parsed from code.txt and must
    // be loaded before a list is built.
    void Load(const std::string& bytes) {
        WriteFile("code.txt", bytes);
        LoadLanguageFile(u"code.txt");
    }
};

TEST_F(Suggestions, ListsLongerKeysThatBeginWithTheBufferInTableOrder) {
    Load(testing_support::kWorkedExample);
    // The buffer's own rule is left out because only strictly longer keys count, so "ka" offers
    // "kaa" alone.
    EXPECT_EQ(BuildSuggestionList(u"ka"), u"|\u0D9A\u0DCF - kaa | ");
    EXPECT_EQ(BuildSuggestionList(u"k"), u"|\u0D9A - ka | \u0D9A\u0DCF - kaa | \u0D9A\u0DD2 - ki | ");
    EXPECT_EQ(BuildSuggestionList(u"r"), u"|\u0DBB\u0DCF - raa | \u0DBB - ra | ");
    EXPECT_EQ(BuildSuggestionList(u"kaa"), u"|");  // complete: nothing longer
    EXPECT_EQ(BuildSuggestionList(u"q"), u"|");    // no rule at all
    EXPECT_EQ(BuildSuggestionList(u"K"), u"|");    // case matters
}

TEST_F(Suggestions, AtMostElevenRules) {
    std::string file = "h\n<end>,<end>\n";
    // Writes fifteen rules, from "ba,65" to "bo,79", all of which begin with "b".
    for (int i = 0; i < 15; ++i)
        file.append("b").append(1, static_cast<char>('a' + i)).append(",").append(std::to_string(65 + i)).append("\n");
    Load(file);
    std::u16string expected = u"|";
    // Only the first eleven are expected, "ba" (65, A) to "bk" (75, K); the other four are dropped
    // without any mark.
    for (int i = 0; i < 11; ++i)
        expected += std::u16string(1, static_cast<char16_t>(65 + i)) + u" - b" + static_cast<char16_t>(u'a' + i) + u" | ";
    EXPECT_EQ(BuildSuggestionList(u"b"), expected);
}

}  // namespace
