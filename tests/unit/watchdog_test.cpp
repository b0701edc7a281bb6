// The watchdog sets the keyboard hook again when the system has dropped it.
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/Output.h"
#include "input/HookWatchdog.h"
#include "input/KeyboardHook.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::Units;

class Watchdog : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        WriteFile("code.txt", "ex,3530\na,\naa,3535\n<end>,<end>\na,3461\n<end>,<end>\nk,3482\n<end>,<end>\n");
        LoadLanguageFile(u"code.txt");
        InstallKeyboardHook();
        HookSession().sinhalaMode = true;
    }
};

// Keys typed while the hook was away may have moved the caret, typed text
// or let go of a modifier: the hook that comes back erases none of that text
// and reads the modifiers afresh.
TEST_F(Watchdog, ADroppedHookIsSetAgainWithFreshState) {
    sim::Type(u"k");
    sim::Press(sim::kScanCtrl);  // the hook sees Ctrl go down...
    sim::DropHook();
    EXPECT_FALSE(HookWatchdogTick(ReinstallHooks));  // no input since: nothing to notice

    platform::SleepMs(kHookStallMs + 1);
    sim::Release(sim::kScanCtrl);  // ...but not come up again
    sim::Type(u"o");               // reaches the application as it is: nobody is listening
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCA, u'o'}));
    const platform::HookHandle dropped = HookHandle;

    EXPECT_TRUE(HookWatchdogTick(ReinstallHooks));
    EXPECT_NE(HookHandle, dropped);
    EXPECT_TRUE(HookSession().sinhalaMode);  // the language is kept
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCA, u'o', 0x0D85}));
    sim::Type(u"kaa");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCA, u'o', 0x0D85, 0x0D9A, 0x0DCF}));
    EXPECT_FALSE(HookWatchdogTick(ReinstallHooks));  // alive again
}

// A Ctrl the user pressed while output waited (behind the user's own
// Shift+Insert, until the application has read the clipboard) is still in
// the queue, not on the desktop, when the hook is set again: it goes out
// before the keys after it, so for them it is down. They are shortcuts, and
// a smiley typed with it held erases nothing the user wrote.
TEST_F(Watchdog, ACtrlWaitingInTheQueueIsDownForTheHookSetAgain) {
    constexpr std::uint32_t kScanInsert = 0x52;
    LoadSmileyTable();
    sim::SetAppText(u"user");
    sim::Press(sim::kScanLeftShift);
    sim::Press(kScanInsert);  // the user's paste: our output waits for its read
    sim::Release(kScanInsert);
    sim::Press(kScanInsert);
    sim::Press(sim::kScanCtrl);  // waits in the queue
    ASSERT_TRUE(OutputQueued());
    sim::DropHook();
    platform::SleepMs(kHookStallMs + 1);
    sim::Type(u"E");  // unseen
    ASSERT_TRUE(HookWatchdogTick(ReinstallHooks));
    EXPECT_TRUE(HookSession().leftCtrlDown);
    const std::u16string before = sim::AppText();
    sim::Type(u".&:D");
    EXPECT_EQ(sim::AppText().compare(0, before.size(), before), 0) << "the user's text was erased into";
}

// The mouse hook is set and dropped with the keyboard hook; a click only the
// dropped hook would have seen brings both back.
TEST_F(Watchdog, TheMouseHookComesBackWithTheKeyboardHook) {
    sim::DropHook();
    platform::SleepMs(kHookStallMs + 1);
    sim::Click(0);
    const platform::HookHandle dropped = MouseHookHandle;
    EXPECT_TRUE(HookWatchdogTick(ReinstallHooks));
    EXPECT_NE(MouseHookHandle, dropped);
    EXPECT_NE(sim::InstalledMouseHook(), nullptr);
    platform::SleepMs(kHookStallMs + 1);
    sim::Click(0);  // seen by the mouse hook: nothing to set again
    EXPECT_FALSE(HookWatchdogTick(ReinstallHooks));
}

TEST_F(Watchdog, ALiveHookIsLeftAlone) {
    for (int i = 0; i < 5; ++i) {
        platform::SleepMs(kHookStallMs + 1);
        sim::Type(u"ka");
        EXPECT_FALSE(HookWatchdogTick(ReinstallHooks));
    }
    EXPECT_EQ(HookHandle, 1u);
}

TEST_F(Watchdog, AHookTurnedOffStaysOff) {
    RemoveKeyboardHook();
    platform::SleepMs(kHookStallMs + 1);
    sim::Type(u"ka");
    EXPECT_FALSE(HookWatchdogTick(ReinstallHooks));
    EXPECT_EQ(sim::InstalledHook(), nullptr);
    EXPECT_EQ(sim::InstalledMouseHook(), nullptr);
    EXPECT_EQ(sim::AppText(), u"ka");

    InstallKeyboardHook();  // "Turn On"
    sim::DropHook();
    platform::SleepMs(kHookStallMs + 1);
    sim::Type(u"a");
    EXPECT_TRUE(HookWatchdogTick(ReinstallHooks));
}

}  // namespace
