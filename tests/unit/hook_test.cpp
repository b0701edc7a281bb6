// The keyboard hook on the simulated desktop: physical key events go through
// the installed hook, the events it synthesizes come back through it marked
// as our own, and the simulated application shows what the user would see.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/portable/Shell.h"
#include "engine/LanguageFile.h"
#include "engine/Suggestions.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "input/Output.h"
#include "input/WindowLanguages.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;

// A small language: the vowel signs a (none), aa, i; the vowels a, aa and A;
// the consonants k, r, D, l with the virama as suffix; no 'r' + 'i'.
constexpr const char* kLanguage =
    "ex,3530\r\n"
    "a,\r\n"
    "aa,3535\r\n"
    "i,3538\r\n"
    "<end>,<end>\r\n"
    "a,3461\r\n"
    "aa,3462\r\n"
    "A,3463\r\n"
    "<end>,<end>\r\n"
    "k,3482\r\n"
    "r,3515\r\n"
    "D,3497\r\n"
    "l,3517\r\n"
    "<end>,<end>\r\n"
    "r,i\r\n";

// Scan codes of the US layout used below.
constexpr std::uint32_t kScanA = 0x1E;
constexpr std::uint32_t kScanK = 0x25;
constexpr std::uint32_t kScanSemicolon = 0x27;
constexpr std::uint32_t kScanNine = 0x0A;
constexpr std::uint32_t kScanF1 = 0x3B;
constexpr std::uint32_t kScanWithoutKey = 0x59;  // no virtual key in the layout

constexpr char16_t kZwj = 0x200D;

std::string Describe(const std::vector<sim::Event>& events) {
    std::string out;
    for (const auto& e : events) {
        char line[96];
        std::snprintf(line, sizeof line, "[%s vk=%u scan=%u flags=%u extra=%lu]",
                      e.api == sim::Event::Api::SendInput ? "SendInput" : "keybd_event", unsigned(e.vk),
                      unsigned(e.scan), unsigned(e.flags), static_cast<unsigned long>(e.extraInfo));
        out += line;
    }
    return out;
}

class Hook : public FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        InstallHookWithRules(kLanguage);  // no smileys.txt: the built-in table
    }

    // The tray icon the user sees: the Sinhala one.
    static bool ShowsSinhala() { return sim::TrayIcon() == u"si"; }

    static void TapScrollLock() {
        sim::Press(sim::kScanScrollLock);
        sim::Release(sim::kScanScrollLock);
    }
    static void EnterSinhala() {
        ASSERT_FALSE(ShowsSinhala());
        TapScrollLock();
        ASSERT_TRUE(ShowsSinhala());
        sim::ClearEvents();
    }
    // Holds Shift around one key press and release; returns the press's result.
    static int ShiftedPress(std::uint32_t scan) {
        sim::Press(sim::kScanLeftShift);
        const int result = sim::Press(scan);
        sim::Release(scan);
        sim::Release(sim::kScanLeftShift);
        return result;
    }
};

// ---- typing words ----

struct Word {
    const char16_t* typed;
    const char16_t* shown;  // the application's text afterwards
};

const Word kWords[] = {
    {u"k", u"\u0D9A\u0DCA"},
    {u"ka", u"\u0D9A"},
    {u"kaa", u"\u0D9A\u0DCF"},
    {u"ki", u"\u0D9A\u0DD2"},
    {u"kr", u"\u0D9A\u0DCA\u0DBB\u0DCA"},  // dead end: restart from r
    {u"kai", u"\u0D9A"},                   // no rule begins with i
    {u"aa", u"\u0D86"},
    {u"A", u"\u0D87"},                     // Shift makes the key upper case
    {u"Ka", u"\u0D85"},                    // no rule begins with K: it is dropped
    // Space, Enter and Backspace end the syllable: the next letter starts afresh
    // and erases nothing that came before.
    {u"ka a", u"\u0D9A \u0D85"},
    {u"ka\na", u"\u0D9A\n\u0D85"},
    {u"ka\ba", u"\u0D85"},
    // The X key sends a joiner and ends the syllable: the next letter
    // neither erases the joiner nor repeats the consonant before it.
    {u"kXra", u"\u0D9A\u0DCA\u200D\u0DBB"},
    {u"kxr", u"\u0D9A\u0DCA\u200D\u0DBB\u0DCA"},
    {u"kaxa", u"\u0D9A\u200D\u0D85"},
    // Smileys: what their keys left behind is erased and the symbol pasted.
    {u":D", u":D"},
    {u":lol:", u":lol:"},
    // Any other key that reaches the application ends the syllable: the next
    // letter erases neither its character nor text at a moved caret.
    {u"k1a", u"\u0D9A\u0DCA1\u0D85"},
    {u"ka-a", u"\u0D9A-\u0D85"},
};

class TypingWords : public Hook, public ::testing::WithParamInterface<int> {};

// The parameter: the output engine, plus 10 with "Erase only what changes" on.
TEST_P(TypingWords, ApplicationShowsTheSinhalaText) {
    HookSession().options.record.OutputEngine = static_cast<std::uint8_t>(GetParam() % 10);
    HookSession().options.eraseOnlyWhatDiffers = GetParam() > 10;
    for (const Word& w : kWords) {
        SCOPED_TRACE(::testing::Message() << "typed " << testing_support::CodePoints(w.typed));
        EnterSinhala();
        sim::SetAppText(u"");
        sim::Type(w.typed);
        EXPECT_TEXT(sim::AppText(), w.shown);
        sim::Press(sim::kScanSpace);  // end the word before the next case
        sim::Release(sim::kScanSpace);
        TapScrollLock();              // back to English
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TypingWords, ::testing::Values(1, 2, 11, 12), [](const auto& info) {
    return std::string(info.param % 10 == 1 ? "SendInput" : "Clipboard") + (info.param > 10 ? "ErasingOnlyWhatDiffers" : "");
});

// With the option, a letter sends only what changes: k, a, a is ක්, one
// Backspace, ා, where otherwise each longer rule erases and sends all.
TEST_F(Hook, EraseOnlyWhatDiffersSendsOnlyTheChange) {
    const auto backspaces = [] {
        return std::count_if(sim::Events().begin(), sim::Events().end(), [](const sim::Event& e) {
            return e.vk == 8 && (e.flags & platform::kKeyEventKeyUp) == 0;
        });
    };
    EnterSinhala();
    sim::ClearEvents();
    sim::Type(u"kaa");
    EXPECT_EQ(backspaces(), 3);  // 2 for ක්, 1 for ක
    const std::size_t all = sim::Events().size();

    HookSession().options.eraseOnlyWhatDiffers = true;
    sim::Type(u" ");
    sim::ClearEvents();
    sim::Type(u"kaa");
    EXPECT_EQ(backspaces(), 1);
    EXPECT_LT(sim::Events().size(), all);
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF \u0D9A\u0DCF");
}

TEST_F(Hook, LetterPressIsSwallowedAndItsReleasePassed) {
    EnterSinhala();
    EXPECT_EQ(sim::Press(kScanA), 1);
    EXPECT_EQ(sim::Release(kScanA), 0);
    EXPECT_EQ(sim::Press(kScanA), 1);  // the release kept the syllable: 'aa'
    sim::Release(kScanA);
    EXPECT_TEXT(sim::AppText(), u"\u0D86");

    EXPECT_EQ(ShiftedPress(kScanA), 1);  // Shift held: 'A'
    EXPECT_EQ(sim::Press(kScanA), 1);    // and let go: 'a'
    sim::Release(kScanA);
    EXPECT_TEXT(sim::AppText(), u"\u0D86\u0D87\u0D85");
}

TEST_F(Hook, EnglishModeLetsEveryKeyThroughUntouched) {
    sim::Type(u"kaa:D");
    EXPECT_TEXT(sim::AppText(), u"kaa:D");
    EXPECT_TRUE(sim::Events().empty());
    // Nothing typed in English carries over into Sinhala: neither a letter
    // into the next syllable nor a key into a smiley.
    for (const char16_t* english : {u"k", u":"}) {
        sim::SetAppText(u"");
        sim::Type(english);
        TapScrollLock();
        sim::Type(u"D");
        EXPECT_TEXT(sim::AppText(), english + std::u16string(u"\u0DA9\u0DCA"));
        TapScrollLock();
    }
}

// ---- our own events ----

TEST_F(Hook, InjectedEventsPassWithoutTouchingTheState) {
    EXPECT_EQ(sim::KeyEvent(sim::kScanScrollLock, 0, InjectedMarker), 0);
    EXPECT_FALSE(ShowsSinhala());  // our own Scroll Lock never switches the language
    EXPECT_TRUE(sim::TrayIcon().empty());
    EnterSinhala();
    const std::uint8_t shifterKey = HookSession().options.record.ShifterKey;
    HookSession().options.record.ShifterKey = 65;  // even the shifter key
    sim::Type(u"k");          // a syllable waits for its next letter
    xKeyClick();  // key capture on
    platform::SetKeyDisplayText(u"0");
    sim::ClearEvents();

    for (std::uint32_t scan : {kScanA, sim::kScanScrollLock, sim::kScanSpace, sim::kScanX, sim::kScanLeftShift,
                               sim::kScanCtrl}) {
        EXPECT_EQ(sim::KeyEvent(scan, 0, InjectedMarker), 0);
        EXPECT_EQ(sim::KeyEvent(scan, sim::kHookUp, InjectedMarker), 0);
    }
    EXPECT_EQ(sim::TrayIcon(), u"si");
    EXPECT_EQ(sim::KeyDisplay(), u"0");
    EXPECT_TRUE(sim::Events().empty());
    // Still Sinhala, the syllable still pending, no Shift or Ctrl held: the
    // next letter completes 'ka' in place of the ක්.
    xKeyClick();
    HookSession().options.record.ShifterKey = shifterKey;
    sim::SetAppText(u"\u0D9A\u0DCA");
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), u"\u0D9A");
}

// ---- switching the language ----

TEST_F(Hook, ScrollLockTogglesOnPressOnly) {
    EXPECT_EQ(sim::Press(sim::kScanScrollLock), 0);  // passed on after the toggle
    EXPECT_TRUE(ShowsSinhala());
    EXPECT_EQ(sim::TrayIcon(), u"si");
    EXPECT_EQ(SinhalaWindows, std::vector<std::uint32_t>{1});
    EXPECT_TRUE(sim::HelperBarVisible());

    EXPECT_EQ(sim::Release(sim::kScanScrollLock), 0);
    EXPECT_TRUE(ShowsSinhala());
    EXPECT_EQ(sim::KeyEvent(sim::kScanScrollLock, sim::kHookExtended), 0);  // extended: no toggle
    EXPECT_TRUE(ShowsSinhala());

    EXPECT_EQ(sim::Press(sim::kScanScrollLock), 0);
    EXPECT_FALSE(ShowsSinhala());
    EXPECT_EQ(sim::TrayIcon(), u"en");
    EXPECT_TRUE(SinhalaWindows.empty());
    EXPECT_FALSE(sim::HelperBarVisible());
    EXPECT_TRUE(sim::Events().empty());
}

TEST_F(Hook, HelperBarStaysHiddenWithTheHelperOff) {
    HookSession().options.record.HelperEnabled = 0;
    TapScrollLock();
    EXPECT_TRUE(ShowsSinhala());
    EXPECT_FALSE(sim::HelperBarVisible());
    sim::Type(u"ka");
    EXPECT_TRUE(sim::HelperBarText().empty());
}

TEST_F(Hook, HelperBarListsTheCompletions) {
    EnterSinhala();
    sim::Type(u"ka");
    EXPECT_TEXT(sim::HelperBarText(), u"|\u0D9A\u0DCF - kaa | ");
    sim::Type(u"a");  // complete: the buffer empties, the text stays
    EXPECT_TEXT(sim::HelperBarText(), u"|\u0D9A\u0DCF - kaa | ");
}

TEST_F(Hook, ShifterKeyTogglesLikeScrollLock) {
    // Default: Num Lock.
    EXPECT_EQ(sim::KeyEvent(sim::kScanNumLock, sim::kHookExtended), 0);
    EXPECT_FALSE(ShowsSinhala());
    sim::Release(sim::kScanNumLock);
    EXPECT_FALSE(ShowsSinhala());
    sim::Press(sim::kScanNumLock);
    EXPECT_TRUE(ShowsSinhala());
    sim::Press(sim::kScanNumLock);
    EXPECT_FALSE(ShowsSinhala());

    HookSession().options.record.ShifterKey = 0x70;  // F1
    sim::Press(sim::kScanNumLock);
    EXPECT_FALSE(ShowsSinhala());
    sim::Press(kScanF1);
    EXPECT_TRUE(ShowsSinhala());
    sim::Press(sim::kScanScrollLock);  // Scroll Lock always toggles
    EXPECT_FALSE(ShowsSinhala());

    HookSession().options.record.ShifterKey = 0;  // a key without a virtual key
    sim::Press(kScanWithoutKey);
    EXPECT_TRUE(ShowsSinhala());
}

TEST_F(Hook, ClipboardEngineKeepsTheUsersClipboardWhileInSinhala) {
    HookSession().options.record.OutputEngine = 2;
    sim::SetClipboard(u"mine");
    TapScrollLock();
    sim::Type(u"ka");
    EXPECT_TEXT(sim::Clipboard(), u"\u0D9A");
    TapScrollLock();
    EXPECT_EQ(sim::Clipboard(), u"mine");
}

TEST_F(Hook, SendInputEngineLeavesTheClipboardAlone) {
    sim::SetClipboard(u"mine");
    TapScrollLock();
    sim::SetClipboard(u"changed meanwhile");
    TapScrollLock();
    EXPECT_EQ(sim::Clipboard(), u"changed meanwhile");
}

// ---- smart switch ----

TEST_F(Hook, SmartSwitchFollowsTheFocusAtTheFirstPlainPress) {
    HookSession().options.record.SmartSwitch = 1;
    sim::SetForegroundWindow(10);
    TapScrollLock();  // Sinhala in window 10
    EXPECT_EQ(sim::Press(kScanK), 1);
    sim::Release(kScanK);

    sim::SetForegroundWindow(20);
    EXPECT_EQ(sim::Release(kScanK), 0);  // a release does not switch
    EXPECT_TRUE(ShowsSinhala());
    EXPECT_EQ(sim::Press(kScanK), 0);    // English in window 20: the key passes
    EXPECT_FALSE(ShowsSinhala());
    EXPECT_EQ(sim::TrayIcon(), u"en");
    EXPECT_FALSE(sim::HelperBarVisible());

    sim::SetForegroundWindow(10);
    EXPECT_EQ(sim::Press(kScanK), 1);    // handled in Sinhala at once
    EXPECT_TRUE(ShowsSinhala());
    EXPECT_EQ(sim::TrayIcon(), u"si");
    EXPECT_TRUE(sim::HelperBarVisible());
    EXPECT_EQ(SinhalaWindows, std::vector<std::uint32_t>{10});  // the switch never changes the list
}

// Scroll Lock pressed first in another window toggles the language of that
// window, not the one left behind.
TEST_F(Hook, ShifterKeyFirstInANewWindowTogglesThatWindow) {
    HookSession().options.record.SmartSwitch = 1;
    sim::SetForegroundWindow(10);
    TapScrollLock();
    sim::Type(u"k");
    sim::SetForegroundWindow(20);
    TapScrollLock();  // window 20 was English
    EXPECT_TRUE(ShowsSinhala());
    EXPECT_EQ(SinhalaWindows, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(sim::TrayIcon(), u"si");
    sim::SetForegroundWindow(10);
    TapScrollLock();  // window 10 was Sinhala
    EXPECT_FALSE(ShowsSinhala());
    EXPECT_EQ(SinhalaWindows, std::vector<std::uint32_t>{20});
}

// With "Start with Sinhala", a window the user never switched starts in
// Sinhala; one switched to English stays English.
TEST_F(Hook, SmartSwitchStartsNewWindowsInTheStartUpLanguage) {
    HookSession().options.record.SmartSwitch = 1;
    HookSession().options.record.StartInSinhala = 1;
    SetInitialLanguage();
    HookSession().options.record.StartInSinhala = 0;  // the option changed meanwhile counts from the next start
    struct Step {
        platform::WindowHandle window;
        const char16_t* typed;  // "|" taps Scroll Lock
    };
    const Step steps[] = {{10, u"ka "}, {20, u"ka "}, {20, u"|ka "}, {30, u"ka "}, {20, u"ka "}, {10, u"ka"}};
    for (const Step& step : steps) {
        sim::SetForegroundWindow(step.window);
        for (const char16_t* c = step.typed; *c != 0; ++c) {
            if (*c == u'|') TapScrollLock();
            else sim::Type(std::u16string(1, *c));
        }
    }
    EXPECT_TEXT(sim::AppText(), u"\u0D9A \u0D9A ka \u0D9A ka \u0D9A");
    EXPECT_EQ(EnglishWindows, std::vector<std::uint32_t>{20});
}

// A switch of language ends the syllable: the next Sinhala letter must not
// erase what was typed meanwhile, in English or in another window.
TEST_F(Hook, ALanguageSwitchEndsTheSyllable) {
    TapScrollLock();
    sim::Type(u"k");  // U+0D9A U+0DCA, still pending for 'ka'
    TapScrollLock();
    sim::Type(u"ok");
    TapScrollLock();
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), testing_support::Units({0x0D9A, 0x0DCA, u'o', u'k', 0x0D85}));

    // With the smart switch, moving between two Sinhala windows.
    HookSession().options.record.SmartSwitch = 1;
    AddWindow(30);
    AddWindow(40);
    sim::SetForegroundWindow(30);
    sim::SetAppText(u"");
    sim::Type(u"k");
    sim::SetForegroundWindow(40);
    sim::SetAppText(u"xy");  // what window 40 shows
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), testing_support::Units({u'x', u'y', 0x0D85}));
}

// Without the smart switch the language stays when the focus moves, but the
// syllable and the smiley history stay behind with their window: the first
// key in another window erases nothing there.
TEST_F(Hook, AKeyInAnotherWindowStartsANewSyllable) {
    struct Case {
        const char16_t* first;   // typed in window 30
        const char16_t* second;  // typed in window 40, which shows "xy"
        std::u16string shown;    // window 40's text afterwards
    };
    const Case cases[] = {
        {u"k", u"a", testing_support::Units({u'x', u'y', 0x0D85})},              // not U+0D9A U+0DCF over "xy"
        {u":", u"D", testing_support::Units({u'x', u'y', 0x0DA9, 0x0DCA})},      // no ":D" smiley
        {u"ka", u"a", testing_support::Units({u'x', u'y', 0x0D85})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "typed " << testing_support::CodePoints(c.first) << " then "
                                          << testing_support::CodePoints(c.second));
        sim::SetForegroundWindow(30);
        EnterSinhala();
        sim::SetAppText(u"");
        sim::Type(c.first);
        sim::SetForegroundWindow(40);
        sim::SetAppText(u"xy");
        sim::Type(c.second);
        EXPECT_TEXT(sim::AppText(), c.shown);
        TapScrollLock();
    }
    // Back in the first window, the same holds the other way round.
    sim::SetForegroundWindow(30);
    EnterSinhala();
    sim::SetAppText(u"");
    sim::Type(u"k");
    sim::SetForegroundWindow(40);
    sim::Type(u"9");  // any press counts, not only letters
    sim::SetForegroundWindow(30);
    sim::SetAppText(u"pq");
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), testing_support::Units({u'p', u'q', 0x0D85}));
}

// ---- the X key, Ctrl and Alt ----

TEST_F(Hook, XKeySendsOneJoinerUnlessCtrlIsHeld) {
    EnterSinhala();
    const std::string joiner = Describe({{sim::Event::Api::SendInput, 0, kZwj, 4, 1000, 111}});
    sim::Type(u"k");
    sim::ClearEvents();
    EXPECT_EQ(sim::Press(sim::kScanX), 1);
    EXPECT_EQ(Describe(sim::Events()), joiner);
    EXPECT_EQ(sim::Release(sim::kScanX), 0);
    sim::Type(u"a");  // the syllable ended at the joiner: nothing is erased
    EXPECT_TEXT(sim::AppText(), testing_support::Units({0x0D9A, 0x0DCA, kZwj, 0x0D85}));

    sim::ClearEvents();
    EXPECT_EQ(ShiftedPress(sim::kScanX), 1);
    EXPECT_EQ(Describe(sim::Events()), joiner);

    sim::ClearEvents();
    EXPECT_EQ(sim::Press(sim::kScanCtrl), 0);
    EXPECT_EQ(sim::Press(sim::kScanX), 0);
    EXPECT_EQ(sim::Release(sim::kScanX), 0);
    EXPECT_EQ(sim::Release(sim::kScanCtrl), 0);
    EXPECT_TRUE(sim::Events().empty());
}

// Keys that put something into the application or move its caret end the
// syllable; the modifier and lock keys, which only change what the next key
// types, keep it.
TEST_F(Hook, OnlyModifierAndLockKeysKeepTheSyllable) {
    struct Case {
        const char* name;
        std::uint32_t scan;
        std::uint32_t flags;
        bool keeps;
    };
    const Case cases[] = {
        {"Left arrow", 0x4B, sim::kHookExtended, false},
        {"Delete", 0x53, sim::kHookExtended, false},
        {"F1", kScanF1, 0, false},
        {"digit 9", kScanNine, 0, false},
        {"'a' synthesized by another program", kScanA, 0x10, false},
        {"'a' with the extended flag", kScanA, sim::kHookExtended, false},
        {"Caps Lock", 0x3A, 0, true},
        {"Right Shift", sim::kScanRightShift, sim::kHookExtended, true},
        {"Left Shift", sim::kScanLeftShift, 0, true},
    };
    EnterSinhala();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Type(u" ");  // a fresh word
        sim::SetAppText(u"");
        sim::Type(u"k");
        EXPECT_EQ(sim::KeyEvent(c.scan, c.flags), 0);
        sim::KeyEvent(c.scan, c.flags | sim::kHookUp);
        sim::Type(u"a");
        // Kept: 'ka' replaces the ක්. Ended: the a starts afresh as අ.
        const std::u16string& text = sim::AppText();
        if (c.keeps) {
            EXPECT_TEXT(text, u"\u0D9A");
        } else {
            // (The a lands at the caret: a caret key may have moved it.)
            EXPECT_NE(text.find(u'\u0DCA'), std::u16string::npos) << testing_support::CodePoints(text);
            EXPECT_NE(text.find(u'\u0D85'), std::u16string::npos) << testing_support::CodePoints(text);
        }
    }
}

TEST_F(Hook, CtrlHeldPassesEveryKeyAndChangesNoBuffer) {
    EnterSinhala();
    for (std::uint32_t modifier : {sim::kScanCtrl, sim::kScanAlt}) {
        EXPECT_EQ(sim::Press(modifier), 0);
        for (std::uint32_t scan : {kScanK, sim::kScanSpace, kScanA, kScanSemicolon}) {
            EXPECT_EQ(sim::Press(scan), 0);
            EXPECT_EQ(sim::Release(scan), 0);
        }
        EXPECT_TRUE(sim::Events().empty());
        EXPECT_EQ(sim::Release(modifier), 0);
        // Typing resumes with nothing left of the keys held with the
        // modifier: 'a' alone, no 'ka', and ':' no smiley with 'D'.
        sim::SetAppText(u"");
        sim::Type(u"a");
        EXPECT_TEXT(sim::AppText(), u"\u0D85");
        sim::Type(u" ");
        sim::ClearEvents();
    }

    // Ctrl held while Alt goes down and up again: Ctrl+K still reaches the
    // application, not ක්.
    sim::Press(sim::kScanCtrl);
    sim::Press(sim::kScanAlt);
    sim::Release(sim::kScanAlt);
    EXPECT_EQ(sim::Press(kScanK), 0);
    sim::Release(kScanK);
    sim::Release(sim::kScanCtrl);
    EXPECT_TRUE(sim::Events().empty());
}

// Both Ctrl keys down and one let go: Ctrl is still held, so ':' reaches the
// application as Ctrl+: and types nothing. Counted as typed, it let the
// smiley ':D' erase a character of the user's text.
TEST_F(Hook, CtrlStaysHeldWhileEitherCtrlKeyIs) {
    EnterSinhala();
    sim::SetAppText(u"ab");
    sim::Press(sim::kScanCtrl);
    sim::KeyEvent(sim::kScanCtrl, sim::kHookExtended);  // the right one
    sim::Release(sim::kScanCtrl);                       // the left one goes up
    sim::Type(u":");
    EXPECT_TRUE(sim::Events().empty());
    sim::KeyEvent(sim::kScanCtrl, sim::kHookExtended | sim::kHookUp);
    sim::Type(u"D");
    EXPECT_TEXT(sim::AppText(), u"ab\u0DA9\u0DCA");
}

// English mode leaves the modifiers alone, and a switch into Sinhala mode
// reads them afresh. A Ctrl pressed in English mode while output waited
// (behind the user's own Shift+Insert, until the application has read the
// clipboard) is still in the queue then, not on the desktop: it goes out
// before the keys after it, so for them it is down. A smiley typed with it
// held erases nothing the user wrote.
TEST_F(Hook, ACtrlWaitingInTheQueueIsDownAfterASwitchIntoSinhala) {
    EnterSinhala();
    sim::SetAppText(u"user");
    testing_support::UsersShiftInsert();
    TapScrollLock();
    ASSERT_FALSE(HookSession().sinhalaMode);
    sim::Press(sim::kScanCtrl);  // waits in the queue
    ASSERT_TRUE(OutputQueued());
    TapScrollLock();
    ASSERT_TRUE(HookSession().sinhalaMode);
    EXPECT_TRUE(HookSession().leftCtrlDown);
    const std::u16string before = sim::AppText();
    sim::Type(u".&:D");
    sim::AdvanceTime(5000);  // the queue goes out
    ASSERT_FALSE(OutputQueued());
    EXPECT_EQ(sim::AppText().compare(0, before.size(), before), 0) << "the user's text was erased into";
}

// ---- word breaks ----

TEST_F(Hook, WordBreakKeysEmptyTheBuffersOnPressAndRelease) {
    EnterSinhala();
    for (std::uint32_t scan : {sim::kScanSpace, sim::kScanBackspace, sim::kScanEnter}) {
        for (std::uint32_t flags : {0u, sim::kHookUp, sim::kHookExtended}) {
            SCOPED_TRACE(::testing::Message() << "scan " << scan << " flags " << flags);
            sim::Type(u"k");  // a syllable: no 'ka' after the key
            EXPECT_EQ(sim::KeyEvent(scan, flags), 0);
            sim::SetAppText(u"");
            sim::Type(u"a ");
            EXPECT_TEXT(sim::AppText(), u"\u0D85 ");
            sim::Type(u":");  // a smiley's first key: no ':D' after the key
            EXPECT_EQ(sim::KeyEvent(scan, flags), 0);
            sim::SetAppText(u"");
            sim::Type(u"D ");
            EXPECT_TEXT(sim::AppText(), testing_support::Units({0x0DA9, 0x0DCA, u' '}));
        }
    }
}

// ---- Shift and the smiley history ----

// A smiley's key is recognized as the application got it: a punctuation key
// pressed with Shift as its shifted character. Its press is swallowed (and
// the smiley pasted) exactly when the keys before it complete one.
TEST_F(Hook, ShiftedPunctuationCountsAsItsShiftedCharacter) {
    WriteFile("smileys.txt", ":9;,2\n;9:,2\n");
    ASSERT_TRUE(LoadSmileyTable().empty());
    EnterSinhala();
    EXPECT_EQ(sim::Press(sim::kScanLeftShift), 0);  // the Shift key itself adds nothing
    EXPECT_EQ(sim::Press(kScanSemicolon), 0);       // ':'
    EXPECT_EQ(sim::Press(kScanNine), 0);            // digits other than 6 and 0 stay
    EXPECT_EQ(sim::Press(sim::kScanRightShift), 0);
    sim::Release(sim::kScanRightShift);
    sim::Release(sim::kScanLeftShift);
    sim::Release(kScanSemicolon);
    sim::Release(kScanNine);
    // Shift let go: ';' completes ":9;".
    EXPECT_EQ(sim::Press(kScanSemicolon), 1);
    sim::Release(kScanSemicolon);
    EXPECT_TEXT(sim::AppText(), u":9;");

    // An extended press of the right Shift holds Shift too: ':' completes ";9:".
    sim::SetAppText(u"");
    EXPECT_EQ(sim::Press(kScanSemicolon), 0);
    sim::Release(kScanSemicolon);
    EXPECT_EQ(sim::Press(kScanNine), 0);
    sim::Release(kScanNine);
    sim::KeyEvent(sim::kScanRightShift, sim::kHookExtended);
    EXPECT_EQ(sim::Press(kScanSemicolon), 1);
    sim::Release(kScanSemicolon);
    sim::Release(sim::kScanRightShift);
    EXPECT_TEXT(sim::AppText(), u";9:");

    // A key that is no plain press ends the word: the smiley is not completed.
    sim::SetAppText(u"");
    EXPECT_EQ(ShiftedPress(kScanSemicolon), 0);
    EXPECT_EQ(sim::Press(kScanNine), 0);
    sim::Release(kScanNine);
    EXPECT_EQ(sim::KeyEvent(kScanSemicolon, sim::kHookExtended), 0);
    sim::Release(kScanSemicolon);
    EXPECT_EQ(sim::Press(kScanSemicolon), 0);
}

TEST_F(Hook, SmileyIsReplacedAndItsLastNonLetterKeyWithheld) {
    EnterSinhala();
    sim::Type(u":lol");
    EXPECT_EQ(ShiftedPress(kScanSemicolon), 1);
    EXPECT_TEXT(sim::AppText(), u":lol:");

    // Without a smiley the same key goes through, and a letter after it
    // starts a syllable of its own.
    EXPECT_EQ(ShiftedPress(kScanSemicolon), 0);
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), u":lol::\u0D85");
}

TEST_F(Hook, SymbolHistoryIsCutToTheLongestSmiley) {
    EnterSinhala();
    sim::Type(u"kakak1");
    EXPECT_EQ(HookSession().smileyHistory, u"akak1");

    MaxSmileyLength = 0;
    sim::Type(u"k");
    EXPECT_TRUE(HookSession().smileyHistory.empty());
    HookSession().smileyHistory = u"left over";
    sim::Release(kScanK);  // any event, even one that changes nothing else
    EXPECT_TRUE(HookSession().smileyHistory.empty());
}

// ---- key capture ----

TEST_F(Hook, KeyCaptureShowsEveryKeyAndTheToggleStillWorks) {
    xKeyClick();
    sim::Press(sim::kScanScrollLock);
    EXPECT_EQ(sim::KeyDisplay(), u"145");
    EXPECT_TRUE(ShowsSinhala());
    platform::SetKeyDisplayText(u"0");
    sim::Release(sim::kScanScrollLock);
    EXPECT_EQ(sim::KeyDisplay(), u"145");
    sim::Press(kScanK);
    EXPECT_EQ(sim::KeyDisplay(), u"75");
    xKeyClick();
    sim::Press(kScanA);
    EXPECT_EQ(sim::KeyDisplay(), u"75");
}

// ---- what the hook reports to the windows ----

// The hook procedure does no window work: the tray icon, the helper bar and
// the key display change only through the reports, which the program does
// once the key has gone on.
TEST_F(Hook, WindowChangesGoOutAsReportsOnly) {
    struct Recorder final : HookReports {
        std::vector<std::string> log;
        std::u16string suggestions;
        void LanguageChanged(bool sinhala) override { log.push_back(sinhala ? "language si" : "language en"); }
        void HelperVisibilityChanged(bool visible) override { log.push_back(visible ? "helper shown" : "helper hidden"); }
        void SuggestionsText(const std::u16string& text) override {
            log.push_back("suggestions");
            suggestions = text;
        }
        void KeyCodeCaptured(std::int32_t code) override { log.push_back("key " + std::to_string(code)); }
    } recorder;
    SetHookReports(&recorder);
    xKeyClick();
    sim::Press(sim::kScanScrollLock);
    xKeyClick();
    sim::Type(u"k");
    sim::Press(sim::kScanScrollLock);
    SetHookReports(&WindowWork());

    const std::vector<std::string> expected = {"key 145",     "language si", "helper shown",
                                               "suggestions", "language en", "helper hidden"};
    EXPECT_EQ(recorder.log, expected);
    EXPECT_TEXT(recorder.suggestions, u"|\u0D9A - ka | \u0D9A\u0DCF - kaa | \u0D9A\u0DD2 - ki | ");
    EXPECT_TRUE(sim::TrayIcon().empty());
    EXPECT_FALSE(sim::HelperBarVisible());
    EXPECT_TRUE(sim::HelperBarText().empty());
    EXPECT_TRUE(sim::KeyDisplay().empty());
}

// ---- failures inside the hook ----

TEST_F(Hook, AFailingTrayIconDoesNotStopTheEvent) {
    sim::SetIconLoadFails(true);
    HookSession().options.record.OutputEngine = 2;
    sim::SetClipboard(u"mine");

    int result = -1;
    EXPECT_NO_THROW(result = sim::Press(sim::kScanScrollLock));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sim::TrayIcon(), u"");  // the tray keeps its image; Sinhala typing shows below
    EXPECT_EQ(SinhalaWindows, std::vector<std::uint32_t>{1});
    EXPECT_TRUE(sim::HelperBarVisible());

    sim::Release(sim::kScanScrollLock);
    sim::SetAppText(u"");
    sim::Type(u"kaa");
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF");

    EXPECT_NO_THROW(sim::Press(sim::kScanScrollLock));
    EXPECT_FALSE(sim::HelperBarVisible());
    EXPECT_EQ(sim::Clipboard(), u"mine");
    EXPECT_TRUE(SinhalaWindows.empty());

    // The smart switch's icon change fails the same way.
    HookSession().options.record.SmartSwitch = 1;
    sim::SetForegroundWindow(7);
    EXPECT_NO_THROW(result = sim::Press(kScanK));
    EXPECT_EQ(result, 0);
}

TEST_F(Hook, NoEventRecordPassesTheKey) {
    EnterSinhala();
    sim::Type(u"ka");
    EXPECT_EQ(KeyboardHookProc(0, 0, nullptr), 0);
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF");  // the word goes on: කා
}

TEST_F(Hook, RemovedHookSeesNoKeys) {
    RemoveKeyboardHook();
    EXPECT_EQ(sim::InstalledHook(), nullptr);
    sim::Press(sim::kScanScrollLock);
    EXPECT_FALSE(ShowsSinhala());
    InstallKeyboardHook();
    EXPECT_NE(HookHandle, 0u);
    sim::Press(sim::kScanScrollLock);
    EXPECT_TRUE(ShowsSinhala());
}

// ---- the translations ----

TEST(ApplyShiftMap, MapsTheThirteenKeysOnlyWhenShifted) {
    const std::u16string typed = u";[,./']\\=-`60";
    const std::u16string shifted = u":{<>?\"}|+_~^)";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::u16string one(1, typed[i]);
        EXPECT_EQ(ApplyShiftMap(one, true), std::u16string(1, shifted[i])) << char(typed[i]);
        EXPECT_EQ(ApplyShiftMap(one, false), one);
    }
    for (const char16_t* same : {u"1", u"5", u"7", u"9", u"a", u"A", u":", u"", u";;", u"\u0D9A"}) {
        EXPECT_EQ(ApplyShiftMap(same, true), same);
    }
}

TEST_F(Hook, VirtualKeyToTextUsesTheThreadsKeyboardState) {
    EXPECT_EQ(VirtualKeyToText('A'), u"a");
    EXPECT_EQ(VirtualKeyToText(0xBA), u";");
    EXPECT_EQ(VirtualKeyToText(16), u"");
    EXPECT_EQ(VirtualKeyToText(145), u"");
    std::array<std::uint8_t, 256> state{};
    state[16] = 0x80;
    sim::SetKeyboardState(state);
    EXPECT_EQ(VirtualKeyToText('A'), u"A");
    EXPECT_EQ(VirtualKeyToText(0xBA), u":");
}

}  // namespace
