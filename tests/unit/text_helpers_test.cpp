// The 0-based text helpers, where a count of 0 means "to the end".
#include <gtest/gtest.h>

#include <optional>

#include "engine/TextHelpers.h"

namespace {

struct MidCase {
    std::u16string text;
    int start, count;
    std::u16string expected;
};

TEST(TextHelpers, MidTextClampsAndTreatsZeroCountAsRest) {
    // A negative start is moved to 0 without shortening the count, so -2 with 2 gives "ab". A
    // negative count gives nothing, unlike 0. The INT32_MAX pair would overflow if start and count
    // were simply added.
    const MidCase cases[] = {
        {u"abcdef", 2, 3, u"cde"}, {u"abcdef", 2, 0, u"cdef"}, {u"abc", 5, 0, u""},  {u"abc", 1, -1, u""},
        {u"abc", -2, 2, u"ab"},    {u"abc", -2, 0, u"abc"},    {u"abc", 0, 99, u"abc"}, {u"", 0, 0, u""},
        {u"abc", INT32_MIN, 0, u"abc"}, {u"abc", INT32_MAX, INT32_MAX, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidText(c.text, c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(TextHelpers, RightFollowsMidText) {
    EXPECT_EQ(RightText(u"abc", 1), u"c");
    // Zero means nothing here, which still agrees with MidText: the start would be 3, the end of
    // the text, and the rest from there is empty.
    EXPECT_EQ(RightText(u"abc", 0), u"");
    EXPECT_EQ(RightText(u"abc", -1), u"");
    EXPECT_EQ(RightText(u"abc", 5), u"abc");
}

TEST(TextHelpers, PosFromFindsTheFirstOccurrenceAtOrAfterStart) {
    EXPECT_EQ(PosFrom(u"ka,3482", u",", 0), 2);
    // The result counts from the beginning of the text, not from the start position: searching
    // from 2 finds the comma at 3.
    EXPECT_EQ(PosFrom(u"a,b,c", u",", 2), 3);
    EXPECT_EQ(PosFrom(u"a,b", u",", 2), -1);
    EXPECT_EQ(PosFrom(u"", u",", 0), -1);
    EXPECT_EQ(PosFrom(u"ab", u"abc", 0), -1);
    EXPECT_EQ(PosFrom(u"xxabab", u"ab", 0), 2);
}

TEST(TextHelpers, TryStrToIntAcceptsDecimalAndHexOnly) {
    // Hex may fill all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is refused as
    // out of range. Leading blanks pass, but a tab or a trailing blank does not.
    const std::pair<std::u16string, std::optional<std::int32_t>> cases[] = {
        {u"3482", 3482}, {u"$D9A", 3482}, {u"0xd9a", 3482}, {u"xD9A", 3482}, {u"X10", 16}, {u" -7", -7},
        {u"+12", 12}, {u"-2147483648", INT32_MIN}, {u"2147483647", INT32_MAX}, {u"$FFFFFFFF", -1},
        {u"34a", std::nullopt}, {u"", std::nullopt}, {u"12 ", std::nullopt}, {u"99999999999", std::nullopt},
        {u"2147483648", std::nullopt}, {u"$123456789", std::nullopt}, {u"$", std::nullopt}, {u"-", std::nullopt},
        {u"0x", std::nullopt}, {u"\t5", std::nullopt}, {u"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // No case expects 12345, so finding it afterwards shows that a failed conversion left the
        // output alone.
        std::int32_t value = 12345;
        const bool held = TryStrToInt(text, value);
        EXPECT_EQ(held ? std::optional<std::int32_t>(value) : std::nullopt, expected)
            << std::string(text.begin(), text.end());
        if (!held) EXPECT_EQ(value, 12345);
    }
}

TEST(TextHelpers, SplitTextOnBlankSplitsAtAnyRunOfControlsAndBlanks) {
    // The old entry must vanish, since each call replaces the list's content instead of appending.
    std::vector<std::u16string> list{u"stale"};
    SplitText(u' ', u"  3482   3530 ", &list);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"3482", u"3530"}));
    // The literal is split so that the 3 does not become part of the hex escape.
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
