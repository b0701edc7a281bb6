// The watchdog sets the keyboard hook again when the system has dropped it.
#include "engine/LanguageFile.h"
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
        SinhalaMode = true;
    }
};

TEST_F(Watchdog, ADroppedHookIsSetAgainAfterUnseenInput) {
    sim::Type(u"k");
    sim::DropHook();
    EXPECT_FALSE(HookWatchdogTick());  // no input since: nothing to notice

    platform::SleepMs(kHookStallMs + 1);
    sim::Type(u"a");  // reaches the application as it is: nobody is listening
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCA, u'a'}));
    const platform::HookHandle dropped = HookHandle;

    EXPECT_TRUE(HookWatchdogTick());
    EXPECT_NE(HookHandle, dropped);
    EXPECT_TRUE(SinhalaMode);  // the language and the pending letters are kept
    EXPECT_EQ(LatinBuffer, u"k");
    sim::SetAppText(u"");
    PendingOutputLength = 0;
    sim::Type(u"kaa");
    EXPECT_TEXT(sim::AppText(), Units({0x0D9A, 0x0DCF}));
    EXPECT_FALSE(HookWatchdogTick());  // alive again
}

TEST_F(Watchdog, ALiveHookIsLeftAlone) {
    for (int i = 0; i < 5; ++i) {
        platform::SleepMs(kHookStallMs + 1);
        sim::Type(u"ka");
        EXPECT_FALSE(HookWatchdogTick());
    }
    EXPECT_EQ(HookHandle, 1u);
}

TEST_F(Watchdog, AHookTurnedOffStaysOff) {
    RemoveKeyboardHook();
    platform::SleepMs(kHookStallMs + 1);
    sim::Type(u"ka");
    EXPECT_FALSE(HookWatchdogTick());
    EXPECT_EQ(sim::InstalledHook(), nullptr);
    EXPECT_EQ(sim::AppText(), u"ka");

    InstallKeyboardHook();  // "Turn On"
    sim::DropHook();
    platform::SleepMs(kHookStallMs + 1);
    sim::Type(u"a");
    EXPECT_TRUE(HookWatchdogTick());
}

}  // namespace
