// The Clipboard engine and the user's clipboard: a copy the user makes in
// Sinhala mode is theirs, is what their own paste gives, and is what stays
// when Sinhala mode goes off; a change of engine keeps or gives back the
// clipboard as a toggle would.
#include <string>

#include "app/portable/Shell.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "input/Output.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;

// a අ, aa ආ, k ක්, ka ක, kaa කා, m ම්, ma ම.
constexpr const char* kLanguage =
    "ex,3530\r\n"
    "a,\r\n"
    "aa,3535\r\n"
    "<end>,<end>\r\n"
    "a,3461\r\n"
    "aa,3462\r\n"
    "<end>,<end>\r\n"
    "k,3482\r\n"
    "m,3512\r\n"
    "<end>,<end>\r\n";

constexpr std::uint32_t kScanC = 0x2E;
constexpr std::uint32_t kScanV = 0x2F;
constexpr std::uint32_t kScanInsert = 0x52;

class UsersClipboard : public FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        InstallHookWithRules(kLanguage);
        HookSession().options.record.OutputEngine = 2;
        sim::SetClipboard(u"before");
    }
    static void Toggle() {
        sim::Press(sim::kScanScrollLock);
        sim::Release(sim::kScanScrollLock);
    }
    // A Sinhala session started afresh (no clipboard reader known) over the
    // user's clipboard, with or without a reader running, for an application
    // that reads its input late or at once.
    static void FreshSession(bool reader, bool late) {
        ResetOutputEngines();
        sim::SetClipboard(u"before");
        sim::SetOtherClipboardReader(reader);
        sim::SetApplicationReadsLate(late);
        sim::SetAppText(u"");
        Toggle();
    }
    static void Ctrl(std::uint32_t scan) {
        sim::Press(sim::kScanCtrl);
        sim::Press(scan);
        sim::Release(scan);
        sim::Release(sim::kScanCtrl);
    }
};

TEST_F(UsersClipboard, ACopyMadeInSinhalaModeIsPastedAndKept) {
    Toggle();
    sim::Type(u"ka ");
    Ctrl(kScanC);  // the application copies its text: "ක "
    sim::Type(u"kaa ");
    Ctrl(kScanV);
    EXPECT_TEXT(sim::AppText(), u"\u0D9A \u0D9A\u0DCF \u0D9A ");
    sim::Type(u"ma");  // our pastes go on, and the copy is kept for later
    Toggle();
    EXPECT_TEXT(sim::Clipboard(), u"\u0D9A ");
    EXPECT_TEXT(sim::AppText(), u"\u0D9A \u0D9A\u0DCF \u0D9A \u0DB8");
}

TEST_F(UsersClipboard, ShiftInsertPastesTheUsersTextToo) {
    Toggle();
    sim::Type(u"k");
    sim::Press(sim::kScanLeftShift);
    sim::KeyEvent(kScanInsert, sim::kHookExtended);
    EXPECT_EQ(sim::Clipboard(), u"before");
    sim::KeyEvent(kScanInsert, sim::kHookExtended | sim::kHookUp);
    sim::Release(sim::kScanLeftShift);
}

// What is on the clipboard once Sinhala mode goes off again, by what
// happened while it was on.
TEST_F(UsersClipboard, SwitchingOffLeavesTheUsersLatestText) {
    const struct {
        const char* what;
        std::uint8_t engineAtStart;
        void (*whileOn)();
        const char16_t* clipboard;
    } cases[] = {
        {"letters pasted", 2, [] { sim::Type(u"ka"); }, u"before"},
        {"nothing typed", 2, [] {}, u"before"},
        {"a copy after the last letter", 2, [] { sim::Type(u"ka"); sim::SetClipboard(u"copied"); }, u"copied"},
        {"a copy between letters", 2,
         [] { sim::Type(u"ka "); sim::SetClipboard(u"copied"); sim::Type(u"ma"); }, u"copied"},
        {"SendInput to Clipboard", 1, [] { options::ChooseClipboardEngine(); sim::Type(u"ka"); }, u"before"},
        {"Clipboard to SendInput", 2,
         [] {
             sim::Type(u"ma");
             options::ChooseSendInputEngine();  // the user's text is back at once
             EXPECT_EQ(sim::Clipboard(), u"before");
             sim::Type(u"ka");
         },
         u"before"},
        {"there and back", 2, [] { sim::Type(u"k"); options::ChooseSendInputEngine(); options::ChooseClipboardEngine(); sim::Type(u"a"); },
         u"before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SetClipboard(u"before");
        HookSession().options.record.OutputEngine = c.engineAtStart;
        Toggle();
        ASSERT_TRUE(HookSession().sinhalaMode);
        c.whileOn();
        Toggle();
        ASSERT_FALSE(HookSession().sinhalaMode);
        EXPECT_EQ(sim::Clipboard(), c.clipboard);
    }
}

// With the SendInput engine a smiley pastes too; the user's Ctrl+V still
// gets the user's text, and so does the clipboard once Sinhala mode is off.
TEST_F(UsersClipboard, ASmileyPasteDoesNotReplaceWhatTheUserPastes) {
    WriteFile("smileys.txt", ":D,1\n");  // no rule for D: only the ':' is on screen
    LoadSmileyTable();
    HookSession().options.record.OutputEngine = 1;
    Toggle();
    sim::Type(u"ka :D ");
    Ctrl(kScanV);
    EXPECT_TEXT(sim::AppText(), u"\u0D9A :D before");
    sim::Type(u":D");  // and when Sinhala mode goes off after one
    EXPECT_EQ(sim::Clipboard(), u":D");
    Toggle();
    EXPECT_EQ(sim::Clipboard(), u"before");
}

// ---- an application that reads the clipboard late ----

constexpr char16_t kLeft = u'\x01';  // the Left arrow key in a typed text

// Types `keys` (kLeft for the Left arrow key); after each key the application
// handles at most `pace` of its waiting events (SIZE_MAX: all of them), and
// at the end it catches up.
void TypeAtPace(std::u16string_view keys, std::size_t pace) {
    for (char16_t c : keys) {
        if (c == kLeft) {
            sim::KeyEvent(sim::kScanLeft, sim::kHookExtended);
            sim::KeyEvent(sim::kScanLeft, sim::kHookExtended | sim::kHookUp);
        } else {
            sim::Type(std::u16string(1, c));
        }
        sim::ApplicationHandles(pace);
    }
    sim::ApplicationCatchesUp();
}

class SlowReader : public UsersClipboard {
protected:
    void SetUp() override {
        UsersClipboard::SetUp();
        Toggle();
        sim::SetApplicationReadsLate(true);
    }
};

// Keys typed faster than the application reads the pastes: the text ends up
// exactly as a prompt application's, at every pace, with the keys the hook
// passes (space, digits, marks, Enter, Backspace, caret keys) in their place.
TEST_F(SlowReader, TypingOnGivesTheExactText) {
    const struct {
        const char16_t* keys;
        const char16_t* text;
    } cases[] = {
        {u"kaa ka ma", u"\u0D9A\u0DCF \u0D9A \u0DB8"},        // කා ක ම
        {u"kama kaa", u"\u0D9A\u0DB8 \u0D9A\u0DCF"},           // කම කා
        {u"ka1 ma.", u"\u0D9A1 \u0DB8."},                     // ක1 ම.
        {u"ka\nmaa", u"\u0D9A\n\u0DB8\u0DCF"},                // ක, Enter, මා
        {u"kaa\b ma", u"\u0D9A \u0DB8"},                      // Backspace takes the ා
        {u"ka", u"\u0D9A"},
        {u"kama\x01\x01kaa", u"\u0D9A\u0DCF\u0D9A\u0DB8"},    // කා typed before කම
    };
    const std::size_t paces[] = {0, 1, 3, 7};
    for (const bool onlyWhatDiffers : {false, true})  // the option, which erases less where nothing waits
    for (const auto& c : cases) {
        for (std::size_t pace : paces) {
            SCOPED_TRACE(::testing::Message() << "pace " << pace << (onlyWhatDiffers ? ", erasing only what differs" : ""));
            HookSession().options.eraseOnlyWhatDiffers = onlyWhatDiffers;
            sim::SetAppText(u"");
            TypeAtPace(c.keys, pace);
            EXPECT_TEXT(sim::AppText(), c.text);
            EXPECT_FALSE(OutputQueued());
            sim::Type(u" ");  // the next case starts a word afresh
            sim::ApplicationCatchesUp();
        }
    }
}

// While pastes wait, a key the hook passes is held back and sent again, as
// ours, behind them; without a wait it passes at once.
TEST_F(SlowReader, APassedKeyWaitsOnlyBehindQueuedOutput) {
    sim::Type(u"k");  // its paste is unread
    EXPECT_FALSE(OutputQueued());
    EXPECT_EQ(sim::Press(sim::kScanSpace), 0);  // lands after the Ctrl+V anyway
    sim::Release(sim::kScanSpace);
    sim::Type(u"m");  // its paste waits for the first one's reading
    EXPECT_TRUE(OutputQueued());
    EXPECT_EQ(sim::Press(sim::kScanSpace), 1);
    sim::Release(sim::kScanSpace);
    EXPECT_EQ(sim::AppText(), u"");
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCA \u0DB8\u0DCA ");
}

// Output that waited goes out with the time it is sent at, not the time it
// was made at: the application gets our events in the order of their times.
TEST_F(SlowReader, WaitingOutputCarriesTheTimeItGoesOutAt) {
    sim::Type(u"k");
    sim::Type(u"m");  // its paste waits for the first one's reading
    ASSERT_TRUE(OutputQueued());
    EXPECT_EQ(sim::Press(sim::kScanSpace), 1);  // held behind it, sent again as ours
    sim::Release(sim::kScanSpace);
    sim::ClearEvents();
    platform::SleepMs(50);
    const std::uint32_t released = platform::TickCount();
    sim::ApplicationCatchesUp();
    std::size_t spaces = 0;
    for (const sim::Event& e : sim::Events()) {
        if (e.api != sim::Event::Api::SendInput) continue;
        EXPECT_GE(e.time, released) << "vk " << e.vk;
        if (e.vk == 0x20) ++spaces;
    }
    EXPECT_EQ(spaces, 2u);  // the press and the release
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCA\u0DB8\u0DCA ");
}

// A click while output waits is held back behind it: what was typed before
// the click lands where the caret was, what follows lands where it clicked.
TEST_F(SlowReader, AClickWaitsBehindQueuedOutput) {
    sim::SetAppText(u"xy");
    sim::Type(u"kaa");  // ක's paste is unread, කා's waits for it
    ASSERT_TRUE(OutputQueued());
    sim::Click(1);
    sim::Type(u"ma");
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"x\u0DB8y\u0D9A\u0DCF");  // xමyකා
    EXPECT_FALSE(OutputQueued());

    sim::Click(0);  // nothing waits: the click goes on at once
    EXPECT_EQ(sim::ApplicationEventsWaiting(), 2u);
}

// Another window comes to the front by itself while output waits: the
// erases made for the first window never reach its text, and the word ends
// there, so that none made later counts on what went astray.
TEST_F(SlowReader, AWindowThatComesUpKeepsItsTextFromQueuedErases) {
    sim::SetApplicationReadsLate(false);
    sim::SetApplicationPastes(false);  // the pastes stay unread until the wait times out
    sim::Type(u"kaa");  // ක්'s paste is unread; ක's paste, කා's erase and paste wait
    ASSERT_TRUE(OutputQueued());
    sim::SetForegroundWindow(2);
    sim::SetAppText(u"other");  // the text of the window that came up
    sim::AdvanceTime(kPasteReadTimeoutMs);
    EXPECT_FALSE(OutputQueued());
    // No erase reached its text; what was typed follows it, as key presses
    // behind the paste that stayed unread.
    EXPECT_TEXT(sim::AppText(), u"other\u0D9A\u0D9A\u0DCF");
}

// Sinhala mode goes off, or the user pastes, while pastes wait: the user's
// clipboard comes back only after the last of them was read, and the user's
// own Ctrl+V pastes the user's text in its place in the typing.
TEST_F(SlowReader, TheUsersClipboardComesBackBehindTheQueue) {
    sim::Type(u"kaa ka");
    Ctrl(kScanV);
    sim::Type(u"ma");
    Toggle();
    EXPECT_NE(sim::Clipboard(), u"before");  // the last paste is not read yet
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF \u0D9Abefore\u0DB8");
    EXPECT_EQ(sim::Clipboard(), u"before");
    EXPECT_FALSE(HookSession().sinhalaMode);
}

// The user pastes a copy of their own while pastes wait: our next paste
// holds back long enough for the application to read the copy first.
TEST_F(SlowReader, AUsersOwnCopyIsPastedBeforeOurNextPaste) {
    sim::SetApplicationReadsLate(false);
    sim::Type(u"ka ");
    sim::SetClipboard(u"copied");  // in another program
    sim::SetApplicationReadsLate(true);
    Ctrl(kScanV);
    sim::Type(u"ma");
    sim::ApplicationCatchesUp();
    EXPECT_TRUE(OutputQueued());  // behind the user's paste, which shows no reading
    sim::AdvanceTime(150);
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"\u0D9A copied\u0DB8");
    Toggle();
    EXPECT_EQ(sim::Clipboard(), u"copied");
}

// A window that never pastes: the queue waits for it only until the read
// times out. Our unread paste stays on the clipboard (the window may still
// get to its Ctrl+V), and from then on texts go as key presses, at once. A
// clipboard changed by another program has nothing of ours left to keep:
// pastes wait for their reading again.
TEST_F(SlowReader, AReaderThatNeverComesTimesOut) {
    sim::SetApplicationReadsLate(false);
    sim::SetApplicationPastes(false);
    sim::Type(u"ka 1");
    EXPECT_TRUE(OutputQueued());
    EXPECT_EQ(sim::AppText(), u"");
    sim::AdvanceTime(kPasteReadTimeoutMs);
    EXPECT_FALSE(OutputQueued());
    EXPECT_TEXT(sim::AppText(), u"\u0D9A 1");  // the erase found nothing; ක went as keys
    EXPECT_EQ(sim::Clipboard(), u"\u0D9A\u0DCA");  // the unread paste is still there
    sim::Type(u"k 2");  // as keys, at once
    EXPECT_FALSE(OutputQueued());
    EXPECT_TEXT(sim::AppText(), u"\u0D9A 1\u0D9A\u0DCA 2");

    sim::SetClipboard(u"copied");  // in another program
    sim::SetApplicationPastes(true);
    sim::SetApplicationReadsLate(true);
    sim::Type(u"k");   // a paste again, read late
    sim::Type(u"am");  // so the next ones wait for their reading again
    EXPECT_TRUE(OutputQueued());
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"\u0D9A 1\u0D9A\u0DCA 2\u0D9A\u0DB8\u0DCA");
}

// A busy application takes longer than the limit to get to a paste's
// Ctrl+V. That paste is never replaced while it is unread: what is typed
// meanwhile goes as key presses behind it, and the text is exact once the
// application catches up. Pastes wait for their reading again once it read.
TEST_F(SlowReader, APasteUnreadPastTheLimitIsNeverReplaced) {
    const struct {
        const char16_t* before;  // typed before the application stalls past the limit
        const char16_t* after;   // typed while it is still stalled
        const char16_t* text;
    } cases[] = {
        {u"ka", u"a ka ma", u"\u0D9A\u0DCF \u0D9A \u0DB8"},  // කා ක ම
        {u"k", u"aa ma", u"\u0D9A\u0DCF \u0DB8"},              // කා ම
        {u"kama ", u"kaa", u"\u0D9A\u0DB8 \u0D9A\u0DCF"},      // කම කා
        {u"ka1 m", u"a.", u"\u0D9A1 \u0DB8."},                 // ක1 ම.
        {u"kaa", u"\b ma", u"\u0D9A \u0DB8"},                   // Backspace takes the ා
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing_support::CodePoints(std::u16string(c.before) + u"|" + c.after));
        sim::SetAppText(u"");
        sim::Type(c.before);
        sim::AdvanceTime(kPasteReadTimeoutMs);  // the application has not got to any of it
        sim::Type(c.after);
        sim::AdvanceTime(kPasteReadTimeoutMs);
        sim::ApplicationCatchesUp();
        EXPECT_TEXT(sim::AppText(), c.text);
        EXPECT_FALSE(OutputQueued());
        sim::Type(u" ");
        sim::ApplicationCatchesUp();
    }
    // The last unread paste was read: pastes wait for their reading again.
    sim::SetAppText(u"");
    sim::Type(u"kaa");
    EXPECT_TRUE(OutputQueued());
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF");
}

// Another program reads every new clipboard at once (clipboard history, a
// clipboard manager): its read is not the application's, and no paste of
// ours is replaced before the application read it. The text is exact as
// soon as the application has caught up, slow or prompt, and the user's
// clipboard comes back.
TEST_F(SlowReader, AnotherProgramReadingTheClipboardGarblesNothing) {
    sim::SetOtherClipboardReader(true);
    for (bool late : {true, false}) {
        SCOPED_TRACE(late ? "slow application" : "prompt application");
        sim::SetApplicationReadsLate(late);
        sim::SetAppText(u"");
        TypeAtPace(u"kaa ka ma kama", 1);
        EXPECT_FALSE(OutputQueued());
        EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF \u0D9A \u0DB8 \u0D9A\u0DB8");
        sim::Type(u" ");
        sim::ApplicationCatchesUp();
    }
    EXPECT_GT(sim::OtherClipboardReads(), 5);
    Toggle();
    EXPECT_EQ(sim::Clipboard(), u"before");
}

// The same program started while the clipboard holds a paste of ours, in
// the middle of a word: it asks for the text once the paste's Ctrl+V has
// gone out, and while it holds the clipboard a prompt application's paste
// finds it taken. That paste goes as key presses instead, and is taken back
// from the clipboard for a slow application, whose Ctrl+V comes later and
// pastes nothing: the text is exact, and the user's clipboard comes back
// once no Ctrl+V of ours can paste it any more.
TEST_F(UsersClipboard, AReaderStartingMidWordGarblesNothing) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "slow application" : "prompt application");
        FreshSession(false, late);
        const int readsBefore = sim::OtherClipboardReads();
        TypeAtPace(u"kaa k", 1);
        ASSERT_EQ(sim::OtherClipboardReads(), readsBefore);
        sim::SetOtherClipboardReader(true);
        TypeAtPace(u"a ma kama", 1);
        EXPECT_FALSE(OutputQueued());
        EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF \u0D9A \u0DB8 \u0D9A\u0DB8");
        EXPECT_GT(sim::OtherClipboardReads(), readsBefore);
        sim::Type(u" ");
        sim::ApplicationCatchesUp();
        Toggle();
        sim::AdvanceTime(kPasteReadTimeoutMs);  // no Ctrl+V of ours is left to paste it
        EXPECT_EQ(sim::Clipboard(), u"before");
    }
}

// A program that reads every new clipboard is running before the first
// paste, and is not known yet: the application's Ctrl+V, handled while that
// program holds the clipboard, would paste nothing. The first paste over the
// user's clipboard gives such a program its turn first, so the first
// syllable is there, for a prompt application and a slow one, and the
// user's clipboard comes back.
TEST_F(UsersClipboard, TheFirstPasteWaitsForAReaderNotKnownYet) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "slow application" : "prompt application");
        FreshSession(true, late);
        sim::Type(u"kaa ka");
        sim::ApplicationCatchesUp();
        EXPECT_FALSE(OutputQueued());
        EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCF \u0D9A");
        EXPECT_GT(sim::OtherClipboardReads(), 0);
        sim::Type(u" ");
        sim::ApplicationCatchesUp();
        Toggle();
        EXPECT_EQ(sim::Clipboard(), u"before");
    }
}

// The first paste over the user's clipboard holds its Ctrl+V a moment for a
// reader that may be there (the settle), and the rest of the key's edit is
// held behind it. A key typed while that paste was being offered came after
// the key whose edit it is: it waits behind the whole edit, so that the
// smiley's erase that follows the letter's paste takes the smiley's own
// keys, not that key's space.
TEST_F(UsersClipboard, AKeyTypedWhileAPasteIsOfferedWaitsBehindTheWholeEdit) {
    WriteFile("code.txt", "ex,3530\r\na,\r\n<end>,<end>\r\na,3461\r\n<end>,<end>\r\nk,3482\r\nD,3497\r\n<end>,<end>\r\n");
    LoadLanguageFile(u"code.txt");
    sim::SetOtherClipboardReader(true);
    Toggle();
    sim::SetAppText(u"");
    sim::Type(u":");
    sim::TypeDuringSend(u" ");
    sim::Type(u"D");  // ඪ් pasted, then the smiley :D over its keys
    sim::ApplicationCatchesUp();
    EXPECT_FALSE(OutputQueued());
    EXPECT_TEXT(sim::AppText(), u":D ");
}

// Our pastes carry the formats that keep them out of clipboard history,
// cloud clipboard and clipboard managers; the user's text given back does not.
TEST_F(UsersClipboard, OurPastesAreKeptOutOfClipboardHistory) {
    Toggle();
    sim::Type(u"ka");
    EXPECT_TRUE(sim::ClipboardKeptOutOfHistory());
    Toggle();
    EXPECT_EQ(sim::Clipboard(), u"before");
    EXPECT_FALSE(sim::ClipboardKeptOutOfHistory());
    Toggle();
    sim::Type(u"ka");
    Ctrl(kScanV);  // the user's paste offers the user's text again, unmarked
    EXPECT_FALSE(sim::ClipboardKeptOutOfHistory());
}

}  // namespace
