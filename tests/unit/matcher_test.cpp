// The incremental matcher: letters in, erase-and-resend out.
#include "engine/LanguageFile.h"
#include "engine/Matcher.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::Units;

using testing_support::kWorkedExample;

class Matcher : public testing_support::FreshDesktop {
protected:
    void Load(const std::string& bytes) {
        WriteFile("code.txt", bytes);
        LoadLanguageFile(u"code.txt");
        sim::ClearEvents();
    }
    // Each letter as the keyboard hook hands it over: appended, then matched.
    static void TypeLetters(std::u16string_view letters) {
        for (char16_t c : letters) {
            LatinBuffer.push_back(c);
            MatchLatinBuffer();
            sim::RunMessageLoop();  // between two keys: a paste's reading is taken note of
        }
    }
    // The synthesized events in short form: "BS" for a Backspace pair, or the
    // Unicode code unit.
    static std::string Actions() {
        std::string out;
        const auto& ev = sim::Events();
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (!out.empty()) out += ' ';
            if (ev[i].vk == 8) {
                out += "BS";
                ++i;  // its release
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(ev[i].scan));
                out += buf;
            }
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
    for (const auto& c : cases) {
        Load(kWorkedExample);
        sim::SetAppText(u"");
        LatinBuffer.clear();
        PendingOutputLength = 0;
        TypeLetters(c.letters);
        const std::string name(c.letters, c.letters + std::char_traits<char16_t>::length(c.letters));
        EXPECT_TEXT(sim::AppText(), c.screen) << name;
        EXPECT_EQ(Actions(), c.actions) << name;
        EXPECT_EQ(LatinBuffer, c.bufferAfter) << name;
        EXPECT_EQ(PendingOutputLength, c.pendingAfter) << name;
    }
}

TEST_F(Matcher, LastOfDuplicateKeysWins) {
    Load("h\n<end>,<end>\nka,3482\nkb,1\nka,3483\n");
    TypeLetters(u"ka");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9B}));
}

TEST_F(Matcher, LettersOfAKeyThatOnlyExtendsProduceNothing) {
    // 'kru' exists but 'kr' does not: after k, the r is swallowed waiting for
    // 'kru'; an 'a' then restarts from itself and the r is lost.
    Load("ex,3530\n<end>,<end>\na,3461\nkru,3482 3544\n<end>,<end>\nk,3482\n<end>,<end>\n");
    TypeLetters(u"kra");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCA, 0x0D85}));
}

TEST_F(Matcher, EraseCountsCharactersNotThePendingText) {
    // Anything that reached the application between two letters lies inside
    // what the next exact match erases.
    Load(kWorkedExample);
    TypeLetters(u"k");
    sim::SetAppText(sim::AppText() + u"?");
    TypeLetters(u"a");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0D9A}));
}

TEST_F(Matcher, EmptyBufferOrEmptyTableSendNothing) {
    Load(kWorkedExample);
    MatchLatinBuffer();
    EXPECT_TRUE(sim::Events().empty());

    Load("");
    TypeLetters(u"kaa");
    EXPECT_TRUE(sim::Events().empty());
    EXPECT_TRUE(LatinBuffer.empty());
}

TEST_F(Matcher, ClipboardEngineSendsTheSameTextByPasting) {
    Load(kWorkedExample);
    Settings.OutputEngine = 2;
    TypeLetters(u"kaa");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCF}));
    EXPECT_TEXT(sim::Clipboard(), Units({0x0D9A, 0x0DCF}));
}

}  // namespace
