// Nothing the user wrote is erased: with the shipped rules on the simulated
// desktop, whatever the user does between two letters of a syllable or two
// keys of a smiley (a click, a shortcut, a caret key), the next letter's
// erase and a smiley's erase only ever take back what their own keys put in.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "engine/SmartDecoder.h"
#include "input/SmartTyping.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::Units;

constexpr std::uint32_t kScanV = 0x2F;
constexpr std::uint32_t kScanHome = 0x47;
constexpr std::uint32_t kScanLeftWindows = 0x5B;
constexpr std::uint32_t kScanQ = 0x10;

class TextSafety : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        TypeWithShippedRules();
    }

    // A key pressed and released while the modifier key is held; `flags`
    // are those of the key's own events (Alt held sets the Alt flag).
    static void Chord(std::uint32_t modifier, std::uint32_t scan, std::uint32_t flags = 0) {
        sim::KeyEvent(modifier, flags);
        sim::KeyEvent(scan, flags);
        sim::KeyEvent(scan, flags | sim::kHookUp);
        sim::KeyEvent(modifier, flags | sim::kHookUp);
    }
};

// "mama gedhara", Enter, "k", a click at the end of the first line, "a":
// the first line keeps its last two letters.
TEST_F(TextSafety, AClickEndsTheSyllableAndTheSmiley) {
    sim::Type(u"mama gedhara\nk");
    sim::Click(sim::AppText().find(u'\n'));
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), Units({0x0DB8, 0x0DB8, u' ', 0x0D9C, 0x0DD9, 0x0DAF, 0x0DBB, 0x0D85, u'\n', 0x0D9A,
                                       0x0DCA}));

    // ":" and "D" around a click are no smiley.
    sim::SetAppText(u"xy");
    sim::Type(u":");
    sim::Click(1);
    sim::Type(u"D");
    EXPECT_TEXT(sim::AppText(), Units({u'x', 0x0DAA, 0x0DCA, u'y', u':'}));
}

// Keys and clicks the user makes while our events are still on their way
// (the system hands them to the hook ahead of those) reach the application
// behind our events: the text comes out as when nothing lags, with either
// engine.
TEST_F(TextSafety, WhatTheUserDoesBeforeOurEventsArriveGoesBehindThem) {
    const auto typeAndClick = [] {
        sim::Type(u"kaa 1");
        sim::Click(1);
        sim::Type(u"ma\n");
    };
    for (int engine : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "engine " << engine);
        HookSession().options.record.OutputEngine = engine;
        sim::SetAppText(u"xy");
        typeAndClick();
        const std::u16string prompt = sim::AppText();
        EXPECT_TEXT(prompt, Units({u'x', 0x0DB8, u'\n', u'y', 0x0D9A, 0x0DCF, u' ', u'1'}));  // xම↵yකා 1

        sim::SetAppText(u"xy");
        sim::SetSystemLags(true);
        typeAndClick();
        EXPECT_EQ(sim::AppText(), u"xy");
        sim::SetSystemLags(false);
        EXPECT_TEXT(sim::AppText(), prompt);
    }
}

// Keys the user types while the program is inside one of its sends (the
// system hands them to the hook there: Wine does, inside SendInput,
// keybd_event and the clipboard calls) reach the application behind that
// output, whichever send they fall into. "api " gives අපි, or with smart
// typing a replacement අපී (the Space swallowed and sent again behind it),
// with both engines.
TEST_F(TextSafety, KeysTypedWhileOurOutputGoesOutComeAfterIt) {
    smart::SetWordSource(
        [](std::u16string_view latin, const smart::Context&, std::size_t) {
            return latin == u"api" ? std::vector<smart::Candidate>{{Units({0x0D85, 0x0DB4, 0x0DD3}), 1}}
                                   : std::vector<smart::Candidate>{};
        },
        [](std::vector<smart::UserChoice>) {});
    const struct {
        const char16_t* before;  // typed first
        const char16_t* key;     // typed next: the keys inside come while its output goes out
        const char16_t* inside;
    } splits[] = {{u"a", u"p", u"i "}, {u"ap", u"i", u" "}};
    for (bool smart : {false, true}) {
        const std::u16string expected = Units({0x0D85, 0x0DB4, smart ? char16_t{0x0DD3} : char16_t{0x0DD2}, u' '});
        for (int engine : {1, 2}) {
            for (const auto& split : splits) {
                // Each send the key makes in turn, until it makes no more.
                for (int sendsBefore = 0;; ++sendsBefore) {
                    SCOPED_TRACE(::testing::Message() << "engine " << engine << ", smart typing " << smart << ", "
                                                      << testing_support::CodePoints(split.inside) << " inside send "
                                                      << sendsBefore + 1 << " of "
                                                      << testing_support::CodePoints(split.key));
                    HookSession().options.smartTyping = smart;
                    HookSession().options.record.OutputEngine = engine;
                    sim::SetAppText(u"");
                    sim::Type(split.before);
                    sim::TypeDuringSend(split.inside, sendsBefore);
                    sim::Type(split.key);
                    if (sim::StillToTypeDuringSend()) {
                        sim::TypeDuringSend(u"");
                        sim::Type(u"\n");
                        break;
                    }
                    sim::ApplicationCatchesUp();
                    EXPECT_TEXT(sim::AppText(), expected);
                    sim::Type(u"\n");
                }
            }
        }
    }
}

// A key typed while the program is inside a paste that the clipboard then
// refuses: the key's output was decided with the pasted text counted as
// there, and its erases (a word's replacement erases the word's text) must
// not take the user's text before the word instead. "user" stays, and
// nothing before it is erased, with smart typing off and on.
TEST_F(TextSafety, AKeyTypedInsideARefusedPasteErasesNothingBeforeIt) {
    smart::SetWordSource(
        [](std::u16string_view latin, const smart::Context&, std::size_t) {
            return latin == u"ka" ? std::vector<smart::Candidate>{{Units({0x0D9A, 0x0DCF}), 1}}
                                  : std::vector<smart::Candidate>{};
        },
        [](std::vector<smart::UserChoice>) {});
    for (bool smart : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "smart typing " << smart);
        HookSession().options.smartTyping = smart;
        HookSession().options.record.OutputEngine = 2;
        sim::SetClipboardFails(false);
        sim::SetAppText(u"user ");
        sim::Type(u"k");  // ක් pasted
        sim::SetClipboardFails(true);
        sim::TypeDuringSend(u" ", 0);
        sim::Type(u"a");  // ක refused; the Space comes inside that paste
        sim::TypeDuringSend(u"");
        sim::SetClipboardFails(false);
        sim::ApplicationCatchesUp();
        EXPECT_EQ(sim::AppText().rfind(u"user ", 0), 0u) << testing_support::CodePoints(sim::AppText());
        sim::Type(u"\n");
    }
}

// The user holds Shift for a capital letter and lets go of it while that
// letter's output goes out (a paste lets go of Shift for the application
// first): the release is the user's, and the next plain k gives ක්, not ඛ්.
// The text is the one a release after the letter gives.
TEST_F(TextSafety, AShiftLetGoOfInsideOurOutputIsLetGoOf) {
    constexpr std::uint32_t kScanA = 0x1E;
    const auto shiftedA = [] {
        sim::Press(sim::kScanLeftShift);
        sim::Press(kScanA);
        sim::Release(kScanA);
    };
    for (int engine : {1, 2}) {
        HookSession().options.record.OutputEngine = engine;
        sim::SetAppText(u"");
        shiftedA();
        sim::Release(sim::kScanLeftShift);
        sim::Type(u"k");
        sim::ApplicationCatchesUp();
        const std::u16string expected = sim::AppText();
        ASSERT_EQ(expected.substr(expected.size() - 2), Units({0x0D9A, 0x0DCA}));
        sim::Type(u" ");
        for (int sendsBefore = 0;; ++sendsBefore) {
            SCOPED_TRACE(::testing::Message() << "engine " << engine << ", Shift let go of inside send "
                                              << sendsBefore + 1);
            sim::SetAppText(u"");
            sim::Press(sim::kScanLeftShift);
            sim::KeysDuringSend({{sim::kScanLeftShift, sim::kHookUp}}, sendsBefore);
            sim::Press(kScanA);
            sim::Release(kScanA);
            if (sim::StillToTypeDuringSend()) {
                sim::KeysDuringSend({});
                sim::Release(sim::kScanLeftShift);
                sim::Type(u" ");
                break;
            }
            sim::Type(u"k");
            sim::ApplicationCatchesUp();
            EXPECT_TEXT(sim::AppText(), expected);
            sim::Type(u" ");
        }
    }
}

TEST_F(TextSafety, AMouseMoveKeepsTheSyllable) {
    EXPECT_NE(sim::InstalledMouseHook(), nullptr);
    sim::SetAppText(u"");
    sim::Type(u"k");
    sim::MouseEvent(false);  // a move keeps the syllable: 'a' makes 'ka'
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A}));
    RemoveKeyboardHook();
    EXPECT_EQ(sim::InstalledMouseHook(), nullptr);
}

// "k", a shortcut, "a": the shortcut reaches the application and the "a"
// erases nothing of what it did.
TEST_F(TextSafety, CtrlAltAndWindowsShortcutsEndTheSyllable) {
    const struct {
        const char* name;
        std::function<void()> shortcut;
        std::u16string shown;
    } cases[] = {
        {"Ctrl+V", [] { Chord(sim::kScanCtrl, kScanV); }, Units({u'a', u'b', 0x0D9A, 0x0DCA, u'x', u'y', 0x0D85})},
        {"Ctrl+Backspace", [] { Chord(sim::kScanCtrl, sim::kScanBackspace); }, Units({u'a', u'b', 0x0D9A, 0x0D85})},
        {"Ctrl+Home", [] { Chord(sim::kScanCtrl, kScanHome, sim::kHookExtended); },
         Units({0x0D85, u'a', u'b', 0x0D9A, 0x0DCA})},
        {"Alt+Home", [] { Chord(sim::kScanAlt, kScanHome, sim::kHookExtended | sim::kHookAltDown); },
         Units({0x0D85, u'a', u'b', 0x0D9A, 0x0DCA})},
        // The system's shortcut (the clipboard history): the V is not typed as a letter.
        {"Windows+V",
         [] {
             sim::KeyEvent(kScanLeftWindows, sim::kHookExtended);
             sim::KeyEvent(kScanV, 0);
             sim::KeyEvent(kScanV, sim::kHookUp);
             sim::KeyEvent(kScanLeftWindows, sim::kHookExtended | sim::kHookUp);
         },
         Units({u'a', u'b', 0x0D9A, 0x0DCA, 0x0D85})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SetClipboard(u"xy");
        sim::SetAppText(u"ab");
        sim::Type(u"k");
        c.shortcut();
        sim::Type(u"a");
        EXPECT_TEXT(sim::AppText(), c.shown);  // the 'a' after the shortcut is Sinhala again
    }
}

// A smiley's erase takes back only what its own keys put in since the last
// break: never text before a moved caret, never text before the word.
TEST_F(TextSafety, ASmileysEraseStaysWithinItsOwnKeys) {
    sim::SetAppText(u"xy");
    sim::Type(u":");
    sim::Press(sim::kScanLeft);
    sim::Type(u"D");
    EXPECT_TEXT(sim::AppText(), Units({u'x', u'y', 0x0DAA, 0x0DCA, u':'}));

    WriteFile("smileys.txt", "<3,10\n:D,3\n");
    LoadSmileyTable();
    sim::SetAppText(u"");
    sim::Type(u"mama <3 :D");
    EXPECT_TEXT(sim::AppText(), Units({0x0DB8, 0x0DB8, u' ', u'<', u'3', u' ', u':', u'D'}));
}

// A text cut short on its way (the clipboard ends it at U+0000) counts as
// pending only as far as it reached the application.
TEST_F(TextSafety, OnlyWhatArrivedIsPending) {
    // "q" gives KA and a bad number (U+0000); "qq" gives KHA.
    WriteFile("code.txt", "ex,3530\r\n<end>,<end>\r\nq,3482 bad\r\nqq,3483\r\n<end>,<end>\r\n<end>,<end>\r\n");
    LoadLanguageFile(u"code.txt");
    for (std::uint8_t engine : {1, 2}) {
        SCOPED_TRACE(int(engine));
        HookSession().options.record.OutputEngine = engine;
        sim::SetAppText(u"ab");
        sim::Press(kScanQ);
        EXPECT_TEXT(sim::AppText(), Units({u'a', u'b', 0x0D9A}));
        sim::Press(kScanQ);
        EXPECT_TEXT(sim::AppText(), Units({u'a', u'b', 0x0D9B}));
        sim::Type(u" ");
    }
}

}  // namespace
