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
        Settings.OutputEngine = 2;
        sim::SetClipboard(u"before");
    }
    static void Toggle() {
        sim::Press(sim::kScanScrollLock);
        sim::Release(sim::kScanScrollLock);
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
        {"SendInput to Clipboard", 1, [] { form1::opt2Click(); sim::Type(u"ka"); }, u"before"},
        {"Clipboard to SendInput", 2,
         [] {
             sim::Type(u"ma");
             form1::opt1Click();  // the user's text is back at once
             EXPECT_EQ(sim::Clipboard(), u"before");
             sim::Type(u"ka");
         },
         u"before"},
        {"there and back", 2, [] { sim::Type(u"k"); form1::opt1Click(); form1::opt2Click(); sim::Type(u"a"); },
         u"before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SetClipboard(u"before");
        Settings.OutputEngine = c.engineAtStart;
        Toggle();
        ASSERT_TRUE(SinhalaMode);
        c.whileOn();
        Toggle();
        ASSERT_FALSE(SinhalaMode);
        EXPECT_EQ(sim::Clipboard(), c.clipboard);
    }
}

// With the SendInput engine a smiley pastes too; the user's Ctrl+V still
// gets the user's text, and so does the clipboard once Sinhala mode is off.
TEST_F(UsersClipboard, ASmileyPasteDoesNotReplaceWhatTheUserPastes) {
    WriteFile("smileys.txt", ":D,1\n");  // no rule for D: only the ':' is on screen
    LoadSmileyTable();
    Settings.OutputEngine = 1;
    Toggle();
    sim::Type(u"ka :D ");
    Ctrl(kScanV);
    EXPECT_TEXT(sim::AppText(), u"\u0D9A :D before");
    sim::Type(u":D");  // and when Sinhala mode goes off after one
    EXPECT_EQ(sim::Clipboard(), u":D");
    Toggle();
    EXPECT_EQ(sim::Clipboard(), u"before");
}

}  // namespace
