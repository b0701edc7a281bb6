// The portable logic of the windows; the drawing goes through the platform
// seam (tray icon, key display, helper bar).
#include "app/portable/Shell.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "input/Settings.h"
#include "base/Errors.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/Suggestions.h"
#include "engine/TextHelpers.h"
#include "base/Utf8.h"
#include "input/KeyboardHook.h"
#include "input/Output.h"
#include "platform/platform.h"

namespace {

// The digits and the minus sign are ASCII, so widening each char to one UTF-16 unit gives the same
// text: -12 becomes "-12".
std::u16string DecimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::uint8_t Flag(bool checked) { return checked ? 1 : 0; }

class ShellWindowWork final : public HookReports {
public:
    // Only EInOutError is caught, the one SetTrayIcon gives for a bad icon file; anything else
    // goes on to whoever delivered the report.
    void LanguageChanged(bool sinhala) override {
        try {
            SetTrayIcon(sinhala ? u"si" : u"en");
        } catch (const EInOutError&) {
            // the tray keeps its image; the language has changed all the same
        }
    }
    void HelperVisibilityChanged(bool visible) override { platform::SetHelperBarVisible(visible); }
    void SuggestionsText(const std::u16string& text) override { platform::SetHelperBarText(text); }
    void KeyCodeCaptured(std::int32_t code) override { ShowKeyCode(code); }
};

}  // namespace

// The object is built on the first call and lasts until the program ends, so every caller gets the
// same one and may keep the reference.
HookReports& WindowWork() {
    static ShellWindowWork work;
    return work;
}

void SetTrayIcon(const std::u16string& name) { platform::SetTrayIconFile(name); }

void SetInitialLanguage() {
    // The mode is stored before UpdateHelperBarVisibility, which reads it back from the session.
    // The icon comes last because SetTrayIcon can throw and nothing catches it here: by then the
    // mode and the helper bar are already set.
    TypingSession& session = HookSession();
    session.sinhalaMode = session.options.record.StartInSinhala == 1;
    session.startedInSinhala = session.sinhalaMode;
    // Sinhala from the start shows the helper bar at once, as a switch would.
    UpdateHelperBarVisibility();
    SetTrayIcon(session.sinhalaMode ? u"si" : u"en");
}

void ShowKeyCode(std::int32_t code) { platform::SetKeyDisplayText(DecimalText(code)); }

void xKeyClick() {
    // A reference into the session, so that the flip below is stored there and not in a copy.
    bool& capture = HookSession().keyCaptureMode;
    capture = !capture;
}

void UpdateHelperBarVisibility() { platform::SetHelperBarVisible(HelperBarWanted(HookSession())); }

void ShowSuggestions() {
    const std::u16string& letters = HookSession().syllable.letters;
    // Only the value 1 counts as on. A field holding 2 shows no suggestions until
    // ControlStatesFromSettings has stored 1 in its place.
    if (HookSession().options.record.HelperEnabled != 1 || TrimText(letters).empty()) return;
    platform::SetHelperBarText(BuildSuggestionList(letters));
}

namespace options {

ControlStates ControlStatesFromSettings() {
    const TypingOptions& options = HookSession().options;
    const TSettingsRec& settings = options.record;
    ControlStates states;
    if (settings.OutputEngine == 1) {
        states.sendInput = true;
        ChooseSendInputEngine();
    } else if (settings.OutputEngine == 2) {
        states.clipboard = true;
        ChooseClipboardEngine();
    }
    // A check box changes state only when the field is not 0; its handler
    // then stores 1.
    states.startInSinhala = settings.StartInSinhala != 0;
    if (states.startInSinhala) SetStartInSinhala(true);
    states.helper = settings.HelperEnabled != 0;
    if (states.helper) SetHelperEnabled(true);
    states.startMinimized = settings.StartMinimized != 0;
    if (states.startMinimized) SetStartMinimized(true);
    states.smartSwitch = settings.SmartSwitch != 0;
    if (states.smartSwitch) SetSmartSwitch(true);
    states.smartTyping = options.smartTyping;
    states.eraseOnlyWhatDiffers = options.eraseOnlyWhatDiffers;
    return states;
}

// A change of engine while Sinhala mode is on keeps or gives back the
// user's clipboard as switching Sinhala mode off and on again would.
static void ChooseOutputEngine(std::uint8_t engine) {
    TypingSession& session = HookSession();
    // A reference to the field itself, so the old engine can be read only until the last line
    // overwrites it; the clipboard steps must stay above that line. In Sinhala mode 2 to 1
    // restores the user's text, 1 to 2 saves it, and 2 to 2 does neither. Outside Sinhala mode
    // just the number changes.
    std::uint8_t& chosen = session.options.record.OutputEngine;
    if (session.sinhalaMode && engine != chosen) {
        if (chosen == 2) RestoreClipboardText();
        if (engine == 2) SaveClipboardText();
    }
    chosen = engine;
}

void ChooseSendInputEngine() { ChooseOutputEngine(1); }
void ChooseClipboardEngine() { ChooseOutputEngine(2); }
void SetStartInSinhala(bool checked) { HookSession().options.record.StartInSinhala = Flag(checked); }
void SetStartMinimized(bool checked) { HookSession().options.record.StartMinimized = Flag(checked); }
void SetHelperEnabled(bool checked) { HookSession().options.record.HelperEnabled = Flag(checked); }
void SetSmartSwitch(bool checked) { HookSession().options.record.SmartSwitch = Flag(checked); }

void SetShifterKeyFromText(const std::u16string& keyDisplayText) {
    std::int32_t value = 0;
    // The text is parsed in full before the record is touched, which is why a bad text leaves the
    // old key in force.
    if (!TryStrToInt(keyDisplayText, value)) {
        throw EConvertError("'" + Utf16ToUtf8(keyDisplayText) + "' is not a valid integer value");
    }
    // Larger and negative numbers wrap into one byte: 300 is stored as 44 and -1 as 255.
    HookSession().options.record.ShifterKey = static_cast<std::uint8_t>(value & 0xFF);
}

namespace {
// The characters after the last backslash (the whole text when there is none).
std::u16string FileNameOf(const std::u16string& fullPath) {
    // The distance from the end to the last backslash is the length of the name: for "C:\a\si.txt"
    // the reversed text is "txt.is\a\:C", whose first backslash comes after 6 characters, the
    // length of "si.txt". A path that ends in a backslash gives the count 0.
    const std::int32_t nameLength = PosFrom(ReverseText(fullPath), u"\\", 0);
    return nameLength < 0 ? fullPath : RightText(fullPath, nameLength);
}
// The size of the array in bytes, taken from the type so that it follows the record's layout. The
// length of the name is kept in a separate field.
constexpr std::size_t kCapacity = sizeof TShortString20::Chars;
}  // namespace

bool LanguageFileNameFits(const std::u16string& fullPath) {
    const std::u16string name = FileNameOf(fullPath);
    // The limit is checked on the converted bytes, since a code page may need more than one byte
    // for a letter. Converting back and comparing finds letters the code page lacks, which would
    // return as a substitute or not at all.
    const std::string bytes = platform::TextToAnsi(name);
    return bytes.size() <= kCapacity && platform::AnsiToText(bytes) == name;
}

void ChooseLanguageFile(const std::u16string& fullPath) {
    const std::u16string name = FileNameOf(fullPath);
    const std::string bytes = platform::TextToAnsi(name);
    if (!LanguageFileNameFits(fullPath)) {
        platform::ShowMessage(u"The file name \"" + name + u"\" cannot be kept in the settings: it must be at most " +
                                  DecimalText(kCapacity) +
                                  u" letters long, in letters of the system's code page. kelvane goes on with \"" +
                                  SettingsLanguageFileName(HookSession().options.record) +
                                  u"\"; rename the file and pick it again.",
                              u"kelvane");
        return;
    }
    // LanguageFileNameFits has checked this same conversion against kCapacity, so the copy stays
    // inside Chars and the count fits its byte. Length alone tells where the name ends; without
    // it, the tail of a longer earlier name would be read as part of this one.
    TShortString20& file = HookSession().options.record.LanguageFile;
    std::memcpy(file.Chars, bytes.data(), bytes.size());  // later bytes keep their contents
    file.Length = static_cast<std::uint8_t>(bytes.size());
}

void ChooseLanguage(bool sinhala) {
    // SwitchLanguage takes no target language, so this comparison is what keeps a second pick of
    // the same language from switching back.
    if (sinhala != HookSession().sinhalaMode) SwitchLanguage();
}

std::u16string TurnHooksOffOrOn(const std::u16string& caption) {
    // The caption is the only state looked at here: exactly "Turn On" installs the hook, and any
    // other text removes it. A change of the button's wording has to be made in this comparison
    // and in both returned texts.
    if (caption == u"Turn On") {
        InstallKeyboardHook();
        return u"Turn Off";
    }
    RemoveKeyboardHook();
    return u"Turn On";
}

}  // namespace options
