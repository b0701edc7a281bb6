// The incremental matcher: letters in, an edit (erase, then insert) out.
#include "engine/LanguageFile.h"
#include "engine/Matcher.h"
#include "engine/StrictTyping.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::Units;

using testing_support::kWorkedExample;

class Matcher : public testing_support::FreshDesktop {
protected:
    void Load(const std::string& bytes) {
        WriteFile("code.txt", bytes);
        LoadLanguageFile(u"code.txt");
    }
    // Each letter as the keyboard hook hands it over, from `syllable`; the
    // edits are applied to `text`. Returns the edits in short form: "BS" for
    // each character erased, then the inserted code units.
    static std::string TypeLetters(std::u16string_view letters, Syllable& syllable, std::u16string& text,
                                   bool keepWhatIsAlike = false) {
        std::string out;
        for (char16_t c : letters) {
            const std::optional<TextEdit> edit = MatchLetters(syllable, std::u16string_view(&c, 1), keepWhatIsAlike);
            if (!edit) continue;
            for (std::int32_t i = 0; i < edit->erase; ++i) out += out.empty() ? "BS" : " BS";
            for (char16_t unit : edit->insert) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(unit));
                if (!out.empty()) out += ' ';
                out += buf;
            }
            ApplyEdit(text, *edit);
        }
        return out;
    }
};

struct TypingCase {
    const char16_t* letters;
    std::u16string screen;
    const char* actions;
    const char16_t* bufferAfter;
    std::int32_t pendingAfter;
};

TEST_F(Matcher, WorkedExamples) {
    const TypingCase cases[] = {
        {u"k", Units({0x0D9A, 0x0DCA}), "0D9A 0DCA", u"k", 2},
        {u"ka", Units({0x0D9A}), "0D9A 0DCA BS BS 0D9A", u"ka", 1},
        {u"kaa", Units({0x0D9A, 0x0DCF}), "0D9A 0DCA BS BS 0D9A BS 0D9A 0DCF", u"", 0},
        // k, r: 'kr' is a dead end; 'r' starts again and the ක් stays.
        {u"kr", Units({0x0D9A, 0x0DCA, 0x0DBB, 0x0DCA}), "0D9A 0DCA 0DBB 0DCA", u"r", 2},
        // k, a, i: 'kai' restarts with 'i', which begins no rule: dropped.
        {u"kai", Units({0x0D9A}), "0D9A 0DCA BS BS 0D9A", u"", 0},
        {u"aak", Units({0x0D86, 0x0D9A, 0x0DCA}), "0D85 BS 0D86 0D9A 0DCA", u"k", 2},
        {u"ri", Units({0x0DBB, 0x0DCA}), "0DBB 0DCA", u"", 0},  // no 'ri': the i is dropped
        {u"K", u"", "", u"", 0},                                 // no rule begins with 'K'
    };
    Load(kWorkedExample);
    for (const auto& c : cases) {
        Syllable syllable;
        std::u16string text;
        const std::string name(c.letters, c.letters + std::char_traits<char16_t>::length(c.letters));
        EXPECT_EQ(TypeLetters(c.letters, syllable, text), c.actions) << name;
        EXPECT_TEXT(text, c.screen) << name;
        EXPECT_EQ(syllable.letters, c.bufferAfter) << name;
        EXPECT_EQ(syllable.pending, c.pendingAfter) << name;
        // Strict typing is the same steps over a string.
        EXPECT_TEXT(StrictTyping(c.letters), c.screen) << name;
    }
}

// Keeping what the texts share: the same text, with only what differs erased.
TEST_F(Matcher, KeepingWhatIsAlikeErasesOnlyWhatDiffers) {
    const struct {
        const char16_t* letters;
        const char* actions;
    } cases[] = {
        {u"k", "0D9A 0DCA"},
        {u"ka", "0D9A 0DCA BS"},                  // ක් less ් is ක
        {u"kaa", "0D9A 0DCA BS 0DCF"},            // and ා follows
        {u"kr", "0D9A 0DCA 0DBB 0DCA"},           // a restart erases nothing either way
        {u"kai", "0D9A 0DCA BS"},
        {u"aak", "0D85 BS 0D86 0D9A 0DCA"},       // අ and ආ share nothing
        {u"kaak", "0D9A 0DCA BS 0DCF 0D9A 0DCA"},
    };
    Load(kWorkedExample);
    for (const auto& c : cases) {
        Syllable syllable;
        std::u16string text;
        const std::string name(c.letters, c.letters + std::char_traits<char16_t>::length(c.letters));
        EXPECT_EQ(TypeLetters(c.letters, syllable, text, true), c.actions) << name;
        EXPECT_TEXT(text, StrictTyping(c.letters)) << name;
    }
    // What is compared is only what arrived of the text before: with one of
    // ක්'s two characters there (a paste cut short), ක stays and nothing is erased.
    Syllable syllable;
    std::u16string text;
    TypeLetters(u"k", syllable, text, true);
    syllable.pending = 1;
    text.pop_back();
    EXPECT_EQ(TypeLetters(u"a", syllable, text, true), "");
    EXPECT_TEXT(text, Units({0x0D9A}));
    // A text sent by a match that erased all is not known to be there as
    // sent: the next match erases all of it too.
    syllable = Syllable{};
    text.clear();
    TypeLetters(u"k", syllable, text, false);
    EXPECT_EQ(TypeLetters(u"a", syllable, text, true), "BS BS 0D9A");
}

TEST_F(Matcher, LastOfDuplicateKeysWins) {
    Load("h\n<end>,<end>\nka,3482\nkb,1\nka,3483\n");
    EXPECT_TEXT(StrictTyping(u"ka"), Units({0x0D9B}));
}

TEST_F(Matcher, LettersOfAKeyThatOnlyExtendsProduceNothing) {
    // 'kru' exists but 'kr' does not: after k, the r is swallowed waiting for
    // 'kru'; an 'a' then restarts from itself and the r is lost.
    Load("ex,3530\n<end>,<end>\na,3461\nkru,3482 3544\n<end>,<end>\nk,3482\n<end>,<end>\n");
    EXPECT_TEXT(StrictTyping(u"kra"), Units({0x0D9A, 0x0DCA, 0x0D85}));
}

TEST_F(Matcher, EraseCountsCharactersNotThePendingText) {
    // Anything that reached the application between two letters lies inside
    // what the next exact match erases.
    Load(kWorkedExample);
    Syllable syllable;
    std::u16string text;
    TypeLetters(u"k", syllable, text);
    text += u"?";
    TypeLetters(u"a", syllable, text);
    EXPECT_TEXT(text, Units({0x0D9A, 0x0D9A}));
}

TEST_F(Matcher, EmptyLettersOrEmptyTableSendNothing) {
    Load(kWorkedExample);
    Syllable empty;
    EXPECT_EQ(MatchLetters(empty, u""), std::nullopt);
    EXPECT_EQ(empty, Syllable{});

    Load("");
    Syllable syllable;
    std::u16string text;
    EXPECT_EQ(TypeLetters(u"kaa", syllable, text), "");
    EXPECT_EQ(syllable, Syllable{});
}

// Strict typing: what the hook leaves for keys typed in one go, joiner and
// marks included.
TEST_F(Matcher, StrictTypingOverAString) {
    Load(kWorkedExample);
    const struct {
        const char16_t* keys;
        std::u16string text;
    } cases[] = {
        {u"kaa kr", Units({0x0D9A, 0x0DCF, u' ', 0x0D9A, 0x0DCA, 0x0DBB, 0x0DCA})},
        // The joiner ends the syllable: the a after it erases nothing.
        {u"kxa", Units({0x0D9A, 0x0DCA, 0x200D, 0x0D85})},
        {u"kXaa", Units({0x0D9A, 0x0DCA, 0x200D, 0x0D86})},
        // A mark or digit ends the syllable and stays.
        {u"k1a", Units({0x0D9A, 0x0DCA, u'1', 0x0D85})},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_TEXT(StrictTyping(c.keys), c.text) << testing_support::CodePoints(c.keys);
}

}  // namespace
