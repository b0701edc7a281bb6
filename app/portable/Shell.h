// The portable logic of the program's windows: the language indicator, the
// key display and its capture mode, the helper bar's visibility and text, and
// what the main window's option controls and buttons do to the options. The
// windows themselves are drawn through the platform seam.
#pragma once

#include <cstdint>
#include <string>

#include "input/HookReports.h"

// ---- language indicator and key capture ----

// Shows the icon file `name` ("si" or "en") in the notification area.
// Throws EInOutError when the file is missing or no icon; the tray keeps
// its image then.
void SetTrayIcon(const std::u16string& name);
// The first language, from the options' StartInSinhala (only 1 means Sinhala),
// and the helper bar shown or hidden for it.
void SetInitialLanguage();
// The key display shows `code` in decimal.
void ShowKeyCode(std::int32_t code);
// A click on the key display switches the session's key capture on or off.
void xKeyClick();

// ---- what the keyboard hook reports ----

// Does what each report of the keyboard hook asks, on the windows' thread:
// the tray icon (a missing icon file keeps the tray's image), the helper
// bar's visibility and text, the key display. The Windows program's window
// procedure calls it for each report the hook posted; tests and the fuzz
// targets register it with the hook directly.
HookReports& WindowWork();

// ---- helper bar ----

// Shown (and brought to the front) in Sinhala mode with the helper on,
// hidden otherwise.
void UpdateHelperBarVisibility();
// With the helper on and letters being typed (not blank), the bar's text
// becomes the suggestion list for those letters; otherwise the text stays.
void ShowSuggestions();

// ---- the main window's option controls ----
//
// They change the typing state: the Windows program runs them on the hook's
// thread (ChooseLanguageFile excepted: it only stores the name read at the
// next start, and may show a message).
//
// Win32 check boxes and radio buttons do not run a click handler when their
// state is set in code, so ControlStatesFromSettings gives the states to show and
// stores back what the handlers of the checked controls would store.
namespace options {

struct ControlStates {
    bool sendInput = false;       // "SendInput API"
    bool clipboard = false;       // "Clipboard"
    bool startInSinhala = false;  // "Start with Sinhala on"
    bool startMinimized = false;  // "Start minimized"
    bool helper = false;          // "Helper"
    bool smartSwitch = false;     // "Smart language switch"
    bool smartTyping = false;     // "Smart typing"
    bool eraseOnlyWhatDiffers = false;  // "Erase only what changes"
};

// The states of the option controls for the hook session's options; every
// checked control's handler runs, so a check box field that held another
// non-zero value becomes 1.
ControlStates ControlStatesFromSettings();

// OutputEngine := 1 or 2; in Sinhala mode the clipboard is given back
// (leaving the Clipboard engine) or kept (joining it) as a toggle would.
void ChooseSendInputEngine();
void ChooseClipboardEngine();
void SetStartInSinhala(bool checked);  // StartInSinhala := checked ? 1 : 0
void SetStartMinimized(bool checked);  // StartMinimized
void SetHelperEnabled(bool checked);   // HelperEnabled
void SetSmartSwitch(bool checked);     // SmartSwitch
// ShifterKey := the low 8 bits of the key display's number. Throws
// EConvertError when the text is no integer; ShifterKey then stays.
void SetShifterKeyFromText(const std::u16string& keyDisplayText);
// Stores the file name of `fullPath` (the part after the last backslash) as
// LanguageFile when it fits the field (20 bytes in the ANSI code page, every
// character representable there); otherwise says so and keeps the old
// choice. The file itself is loaded at the next start.
void ChooseLanguageFile(const std::u16string& fullPath);
// Whether ChooseLanguageFile would store the name (and show no message). The
// Windows program stores it on the hook's thread, which owns the options, and
// shows the message on the windows' thread.
bool LanguageFileNameFits(const std::u16string& fullPath);
// The tray icon's menu picked a language: switched as Scroll Lock would,
// unless it is the one in force.
void ChooseLanguage(bool sinhala);
// Turns the hook off ("Turn Off" shown) or on ("Turn On" shown); returns the
// button's new caption.
std::u16string TurnHooksOffOrOn(const std::u16string& caption);

}  // namespace options
