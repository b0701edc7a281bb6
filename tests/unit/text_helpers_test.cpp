// The 0-based text helpers, where a count of 0 means "to the end".
#include <gtest/gtest.h>

#include "engine/TextHelpers.h"

namespace {

struct MidCase {
    std::u16string text;
    int start, count;
    std::u16string expected;
};

TEST(TextHelpers, MidTextClampsAndTreatsZeroCountAsRest) {
    const MidCase cases[] = {
        {u"abcdef", 2, 3, u"cde"}, {u"abcdef", 2, 0, u"cdef"}, {u"abc", 5, 0, u""},  {u"abc", 1, -1, u""},
        {u"abc", -2, 2, u"ab"},    {u"abc", -2, 0, u"abc"},    {u"abc", 0, 99, u"abc"}, {u"", 0, 0, u""},
        {u"abc", INT32_MIN, 0, u"abc"}, {u"abc", INT32_MAX, INT32_MAX, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidText(c.text, c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(TextHelpers, LeftAndRightFollowMidText) {
    EXPECT_EQ(RightText(u"abc", 1), u"c");
    EXPECT_EQ(RightText(u"abc", 0), u"");
    EXPECT_EQ(RightText(u"abc", -1), u"");
    EXPECT_EQ(RightText(u"abc", 5), u"abc");
    EXPECT_EQ(LeftText(u"abc", 2), u"ab");
    EXPECT_EQ(LeftText(u"abc", 0), u"abc");  // count 0 means the whole text
    EXPECT_EQ(LeftText(u"abc", -1), u"");
    EXPECT_EQ(LeftText(u"abc", 9), u"abc");
}

TEST(TextHelpers, PosFromFindsTheFirstOccurrenceAtOrAfterStart) {
    EXPECT_EQ(PosFrom(u"ka,3482", u",", 0), 2);
    EXPECT_EQ(PosFrom(u"a,b,c", u",", 2), 3);
    EXPECT_EQ(PosFrom(u"a,b", u",", 2), -1);
    EXPECT_EQ(PosFrom(u"", u",", 0), -1);
    EXPECT_EQ(PosFrom(u"ab", u"abc", 0), -1);
    EXPECT_EQ(PosFrom(u"xxabab", u"ab", 0), 2);
}

TEST(TextHelpers, SafeStrToIntAcceptsDecimalAndHexElseZero) {
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"3482", 3482}, {u"$D9A", 3482}, {u"0xd9a", 3482}, {u"xD9A", 3482}, {u"X10", 16}, {u" -7", -7},
        {u"+12", 12}, {u"-2147483648", INT32_MIN}, {u"2147483647", INT32_MAX}, {u"$FFFFFFFF", -1},
        {u"34a", 0}, {u"", 0}, {u"12 ", 0}, {u"99999999999", 0}, {u"2147483648", 0}, {u"$123456789", 0},
        {u"$", 0}, {u"-", 0}, {u"0x", 0}, {u"\t5", 0}, {u"1.5", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(SafeStrToInt(text), value) << std::string(text.begin(), text.end());
}

TEST(TextHelpers, SplitTextOnBlankSplitsAtAnyRunOfControlsAndBlanks) {
    std::vector<std::u16string> list{u"stale"};
    SplitText(u' ', u"  3482   3530 ", &list);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"3482", u"3530"}));
    SplitText(u' ', u"1\t2\x01" u"3", &list);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"1", u"2", u"3"}));
    SplitText(u' ', u"", &list);
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(SplitText(u' ', u"1", nullptr), std::logic_error);
}

TEST(TextHelpers, ReverseTextReversesCodeUnits) {
    EXPECT_EQ(ReverseText(u"abc"), u"cba");
    EXPECT_EQ(ReverseText(u""), u"");
    EXPECT_EQ(ReverseText(u"a\xD83D\xDE00"), u"\xDE00\xD83D" u"a");  // a surrogate pair comes out swapped
}

}  // namespace
