// The portable logic of the windows: language indicator, key display,
// helper bar, and what the main window's controls store in HookSession().options.record.
#include <cstring>
#include <string>

#include "app/portable/Shell.h"
#include "base/Errors.h"
#include "engine/LanguageFile.h"
#include "input/KeyboardHook.h"
#include "input/WindowLanguages.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;

// Adds nothing to FreshDesktop; the tests only get a suite name of their own.
class Shell : public FreshDesktop {};

// Gives all 20 bytes of the name field whatever Length says, so a test can also see what lies
// behind the stored name. SettingsLanguageFileName stops at the length and would hide that tail.
std::string LanguageFileBytes() {
    const TShortString20& file = HookSession().options.record.LanguageFile;
    return std::string(file.Chars, sizeof file.Chars);
}

// Only a stored 1 starts in Sinhala. The rows with 2 and 255 show that other nonzero bytes, as a
// damaged file may hold, count as English. The helper bar needs both Sinhala mode and the helper,
// so the row {1, 0} gets the "si" icon without the bar.
TEST_F(Shell, InitialLanguageFollowsOnlyAStoredOne) {
    const struct {
        std::uint8_t stored;
        std::uint8_t helper;
        bool sinhala;
        const char16_t* icon;
        bool helperBar;  // shown at start-up
    } cases[] = {{1, 1, true, u"si", true},   {1, 0, true, u"si", false}, {0, 1, false, u"en", false},
                 {2, 1, false, u"en", false}, {255, 1, false, u"en", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stored));
        HookSession().options.record.StartInSinhala = c.stored;
        HookSession().options.record.HelperEnabled = c.helper;
        // Mode and bar are first set to the opposite of what is expected, so the checks pass only
        // if SetInitialLanguage really sets both, not because the old state happened to be right.
        HookSession().sinhalaMode = !c.sinhala;
        platform::SetHelperBarVisible(!c.helperBar);
        SetInitialLanguage();
        EXPECT_EQ(HookSession().sinhalaMode, c.sinhala);
        EXPECT_EQ(sim::TrayIcon(), c.icon);
        EXPECT_EQ(sim::HelperBarVisible(), c.helperBar);
    }
    // Start-up touches neither the window list nor the clipboard.
    EXPECT_TRUE(SinhalaWindows.empty());
    EXPECT_TRUE(sim::Events().empty());
}

TEST_F(Shell, MissingIconFileIsReportedToTheCaller) {
    SetTrayIcon(u"en");
    sim::SetIconLoadFails(true);
    EXPECT_THROW(SetTrayIcon(u"si"), EInOutError);
    // The failed load leaves the previous icon in place.
    EXPECT_EQ(sim::TrayIcon(), u"en");
    HookSession().options.record.StartInSinhala = 1;
    // SetInitialLanguage sets the icon as well, so the same error passes through it to its caller.
    EXPECT_THROW(SetInitialLanguage(), EInOutError);
}

TEST_F(Shell, KeyDisplayShowsDecimalCodes) {
    for (const auto& [code, text] : {std::pair{0, u"0"}, std::pair{145, u"145"}, std::pair{255, u"255"}}) {
        ShowKeyCode(code);
        EXPECT_EQ(sim::KeyDisplay(), text);
    }
    // Each click flips the capture mode: the first turns it on, the second off again.
    xKeyClick();
    EXPECT_TRUE(HookSession().keyCaptureMode);
    EXPECT_EQ(sim::KeyDisplay(), u"255");  // the click leaves the text alone
    xKeyClick();
    EXPECT_FALSE(HookSession().keyCaptureMode);
}

// The bar shows only if the mode is Sinhala and HelperEnabled is exactly 1; a stored 2 hides it.
// Code that turns this into a test for nonzero breaks the third row.
TEST_F(Shell, HelperBarShowsOnlyInSinhalaWithTheHelperOn) {
    const struct {
        bool sinhala;
        std::uint8_t helper;
        bool visible;
    } cases[] = {{true, 1, true}, {true, 0, false}, {true, 2, false}, {false, 1, false}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sinhala << " helper " << int(c.helper));
        HookSession().sinhalaMode = c.sinhala;
        HookSession().options.record.HelperEnabled = c.helper;
        // Starting from the opposite state makes each row prove a real change, in both directions.
        platform::SetHelperBarVisible(!c.visible);
        UpdateHelperBarVisibility();
        EXPECT_EQ(sim::HelperBarVisible(), c.visible);
    }
}

TEST_F(Shell, SuggestionsReplaceTheTextOnlyForANonBlankBuffer) {
    // With these rules "k" gives two suggestions. 3482 is U+0D9A, and "a," adds nothing to it,
    // hence "ka"; "aa" adds 3535, U+0DCF, hence "kaa". The "ex" line brings no entry of its own.
    WriteFile("code.txt", "ex,3530\r\na,\r\naa,3535\r\n<end>,<end>\r\n<end>,<end>\r\nk,3482\r\n");
    LoadLanguageFile(u"code.txt");
    platform::SetHelperBarText(u"before");

    // Space and tab alone count as blank, so the old text stays although the buffer is not empty.
    HookSession().syllable.letters = u" \t";
    ShowSuggestions();
    EXPECT_EQ(sim::HelperBarText(), u"before");

    HookSession().syllable.letters = u"k";
    // With the helper off even a buffer that has suggestions leaves the text alone; the same
    // buffer replaces it once the helper is on.
    HookSession().options.record.HelperEnabled = 0;
    ShowSuggestions();
    EXPECT_EQ(sim::HelperBarText(), u"before");

    HookSession().options.record.HelperEnabled = 1;
    ShowSuggestions();
    EXPECT_TEXT(sim::HelperBarText(), u"|\u0D9A - ka | \u0D9A\u0DCF - kaa | ");
}

// ---- the main window's option controls ----

TEST_F(Shell, LoadSettingsGuiShowsTheFieldsAndStoresBackWhatTheHandlersStore) {
    HookSession().options.record.OutputEngine = 2;
    HookSession().options.record.StartInSinhala = 2;  // a damaged file
    HookSession().options.record.HelperEnabled = 0;
    HookSession().options.record.StartMinimized = 1;
    HookSession().options.record.SmartSwitch = 7;
    // This call also writes to the record: a nonzero flag shows as checked and is stored back as
    // 1, so 2 and 7 both become 1. SetInitialLanguage takes a 2 as English but a 1 as Sinhala, so
    // for such a value the order of the two calls matters.
    const options::ControlStates s = options::ControlStatesFromSettings();
    EXPECT_FALSE(s.sendInput);
    EXPECT_TRUE(s.clipboard);
    EXPECT_TRUE(s.startInSinhala);
    EXPECT_FALSE(s.helper);
    EXPECT_TRUE(s.startMinimized);
    EXPECT_TRUE(s.smartSwitch);
    EXPECT_EQ(HookSession().options.record.OutputEngine, 2);
    EXPECT_EQ(HookSession().options.record.StartInSinhala, 1);
    EXPECT_EQ(HookSession().options.record.HelperEnabled, 0);
    EXPECT_EQ(HookSession().options.record.SmartSwitch, 1);

    HookSession().options.record.OutputEngine = 0;  // no engine: neither radio button, and it stays so
    const options::ControlStates none = options::ControlStatesFromSettings();
    EXPECT_FALSE(none.sendInput);
    EXPECT_FALSE(none.clipboard);
    EXPECT_EQ(HookSession().options.record.OutputEngine, 0);
}

TEST_F(Shell, OptionHandlersStoreTheirFields) {
    // Clipboard is chosen first because the default engine is already 1; the second choice then
    // has something to change.
    options::ChooseClipboardEngine();
    EXPECT_EQ(HookSession().options.record.OutputEngine, 2);
    options::ChooseSendInputEngine();
    EXPECT_EQ(HookSession().options.record.OutputEngine, 1);
    // Each of these four values is the opposite of the field's default, so a handler that stored
    // nothing would fail its check.
    options::SetStartInSinhala(true);
    options::SetStartMinimized(false);
    options::SetHelperEnabled(false);
    options::SetSmartSwitch(true);
    EXPECT_EQ(HookSession().options.record.StartInSinhala, 1);
    EXPECT_EQ(HookSession().options.record.StartMinimized, 0);
    EXPECT_EQ(HookSession().options.record.HelperEnabled, 0);
    EXPECT_EQ(HookSession().options.record.SmartSwitch, 1);
}

TEST_F(Shell, SetStoresTheLowByteOfTheDisplayedNumber) {
    options::SetShifterKeyFromText(u"145");
    EXPECT_EQ(HookSession().options.record.ShifterKey, 145);
    // ShifterKey is a single byte: 300 is 256 + 44, so 44 is stored.
    options::SetShifterKeyFromText(u"300");
    EXPECT_EQ(HookSession().options.record.ShifterKey, 44);
    EXPECT_THROW(options::SetShifterKeyFromText(u"abc"), EConvertError);
    EXPECT_THROW(options::SetShifterKeyFromText(u""), EConvertError);
    // Text that is no number throws before anything is stored, so the 44 from the last good call
    // stays.
    EXPECT_EQ(HookSession().options.record.ShifterKey, 44);
}

// The limit applies to the name after the last backslash, not to the whole path. A refused name
// leaves the stored one in use and shows one message; an accepted one shows none.
TEST_F(Shell, LanguageFileChoiceTakesNamesThatFitTheFieldAndSaysSoOtherwise) {
    options::ChooseLanguageFile(u"C:\\kelvane\\code-for-long-names.txt");  // 22 characters
    EXPECT_EQ(SettingsLanguageFileName(HookSession().options.record), u"code.txt");
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].caption, u"kelvane");
    EXPECT_EQ(sim::Messages()[0].text,
              u"The file name \"code-for-long-names.txt\" cannot be kept in the settings: it must be at most 20 "
              u"letters long, in letters of the system's code page. kelvane goes on with \"code.txt\"; rename the "
              u"file and pick it again.");

    // Short enough for the field, so it is refused for its letters alone.
    options::ChooseLanguageFile(u"C:\\kelvane\\code-\u0DC3\u0DD2.txt");  // no ANSI bytes for Sinhala
    EXPECT_EQ(SettingsLanguageFileName(HookSession().options.record), u"code.txt");
    EXPECT_EQ(sim::Messages().size(), 2u);

    options::ChooseLanguageFile(u"C:\\kelvane\\code-01234567890.txt");  // exactly 20: the field holds it
    EXPECT_EQ(SettingsLanguageFileName(HookSession().options.record), u"code-01234567890.txt");
    EXPECT_EQ(HookSession().options.record.LanguageFile.Length, 20);

    options::ChooseLanguageFile(u"C:\\a\\b\\code.txt");  // the old tail stays behind the length
    EXPECT_EQ(HookSession().options.record.LanguageFile.Length, 8);
    EXPECT_EQ(SettingsLanguageFileName(HookSession().options.record), u"code.txt");
    // Only the first 8 bytes are overwritten. Of "code-01234567890.txt" the bytes from the ninth
    // on, "34567890.txt", remain.
    EXPECT_EQ(LanguageFileBytes(), "code.txt34567890.txt");
    EXPECT_EQ(sim::Messages().size(), 2u);
    // What the choice would do, asked before it is made (the windows ask,
    // the hook's thread stores).
    EXPECT_FALSE(options::LanguageFileNameFits(u"C:\\kelvane\\code-for-long-names.txt"));
    EXPECT_FALSE(options::LanguageFileNameFits(u"C:\\kelvane\\code-\u0DC3\u0DD2.txt"));
    EXPECT_TRUE(options::LanguageFileNameFits(u"C:\\kelvane\\code-01234567890.txt"));
    // A bare name is accepted like a full path.
    EXPECT_TRUE(options::LanguageFileNameFits(u"code.txt"));
}

// ChooseLanguage sets a language rather than flipping it: asking for the current one, as the first
// and third calls do, changes nothing.
TEST_F(Shell, TrayMenuSwitchesLikeScrollLockOnlyToTheOtherLanguage) {
    InstallKeyboardHook();
    HookSession().options.record.OutputEngine = 2;
    sim::SetClipboard(u"mine");
    options::ChooseLanguage(false);
    EXPECT_FALSE(HookSession().sinhalaMode);
    options::ChooseLanguage(true);
    EXPECT_TRUE(HookSession().sinhalaMode);
    EXPECT_EQ(sim::TrayIcon(), u"si");
    EXPECT_TRUE(sim::HelperBarVisible());
    sim::Type(u"k");  // no rules: nothing pasted, the clipboard stays the user's
    options::ChooseLanguage(true);
    EXPECT_TRUE(HookSession().sinhalaMode);
    options::ChooseLanguage(false);
    EXPECT_FALSE(HookSession().sinhalaMode);
    EXPECT_EQ(sim::TrayIcon(), u"en");
    EXPECT_EQ(sim::Clipboard(), u"mine");
}

// The caption passed in picks the action, and the return value is the caption for the next click:
// "Turn Off" removes the hook and gives "Turn On", and the other way round. A caller must
// therefore show the returned text, or its next click asks for the wrong action.
TEST_F(Shell, OpenButtonRemovesAndReinstallsTheHook) {
    // Puts the hook in place as a known start, so the null check further down shows a real
    // removal.
    options::TurnHooksOffOrOn(u"Turn On");
    EXPECT_NE(sim::InstalledHook(), nullptr);
    EXPECT_EQ(options::TurnHooksOffOrOn(u"Turn Off"), u"Turn On");
    EXPECT_EQ(sim::InstalledHook(), nullptr);
    EXPECT_EQ(options::TurnHooksOffOrOn(u"Turn On"), u"Turn Off");
    EXPECT_NE(sim::InstalledHook(), nullptr);
}

}  // namespace
