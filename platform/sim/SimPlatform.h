// The simulated desktop behind the platform seam, for tests and the lab tool.
//
// It records every synthesized key event with all its fields, and simulates
// the application in the foreground (at its own pace, if a test wants it
// slow): a text with a caret, where a Unicode
// press inserts its code unit, a Backspace press deletes the code unit before
// the caret, Ctrl+V inserts the clipboard text, the caret keys move the caret
// (Delete deletes after it), a mouse click puts it anywhere, and a delivered
// physical key types what the (US) layout gives for it. Like the real system, events synthesized
// while the keyboard hook runs are queued, and once the hook has returned each
// of them goes through the hook itself before it reaches the application.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace sim {

// Low-level hook flags (LLKHF_*).
constexpr std::uint32_t kHookExtended = 0x01;
constexpr std::uint32_t kHookInjected = 0x10;
constexpr std::uint32_t kHookAltDown = 0x20;
constexpr std::uint32_t kHookUp = 0x80;

// One synthesized event, as the program handed it to the system: a key, or
// (Api::Mouse) a mouse button sent again, its press or release in `flags`
// (1 down, 0 up) and the caret it puts in `scan`.
struct Event {
    enum class Api { SendInput, KeybdEvent, Mouse };
    Api api = Api::SendInput;
    std::uint16_t vk = 0;
    std::uint16_t scan = 0;
    std::uint32_t flags = 0;  // KEYEVENTF_* as given
    std::uint32_t time = 0;   // the record's time field (0 for keybd_event)
    std::uintptr_t extraInfo = 0;
    bool operator==(const Event&) const = default;
};

// A fresh desktop: no events, empty application text, empty clipboard that
// works (sequence number 1), no hook, foreground window 1, tick count 1000, no messages, no beeps,
// an all-zero keyboard state, helper bar hidden with empty text.
void Reset();

// ---- what the program did ----
const std::vector<Event>& Events();
void ClearEvents();
const std::u16string& AppText();
// Sets the text with the caret at its end.
void SetAppText(const std::u16string& text);
std::size_t Caret();
int Beeps();
struct Message {
    std::u16string text, caption;
};
const std::vector<Message>& Messages();
std::uint32_t TotalSleepMs();

// ---- the desktop's state ----
void SetForegroundWindow(platform::WindowHandle window);
void SetClipboard(const std::u16string& text);
const std::u16string& Clipboard();
void SetClipboardFails(bool fails);     // opening the clipboard fails
// Another program reads the clipboard as soon as it changes (as clipboard
// history and clipboard managers do): it asks for an offered text at once
// and, as the platform does for any program but the target, gets nothing
// and sends no Read notice; the application's own read still shows. It
// holds the clipboard until the program's message loop has answered it
// (ReadByAnother): an application's Ctrl+V handled meanwhile pastes nothing.
void SetOtherClipboardReader(bool reads);
int OtherClipboardReads();  // its reads of our offered texts
// The clipboard carries the formats that keep it out of clipboard history
// and managers (our pastes do, the user's text never).
bool ClipboardKeptOutOfHistory();

// ---- the application's pace ----
// A text offered for delayed rendering counts as read when the application
// handles a Ctrl+V; the Read notice reaches the program when its message loop
// runs (after each physical key event, and by the calls below).
// Late: key events that reach the application wait in its queue until it
// handles them, as a busy application's do; off again, newer ones are handled
// at once (call ApplicationCatchesUp first to keep the order).
void SetApplicationReadsLate(bool late);
// False: the application ignores Ctrl+V and never reads the clipboard (a
// window that does not paste).
void SetApplicationPastes(bool pastes);
std::size_t ApplicationEventsWaiting();
// The application handles up to `count` waiting events, then the program's
// message loop runs. Returns how many were handled.
std::size_t ApplicationHandles(std::size_t count);
// Handles waiting events, and those the program sends in answer, until none wait.
void ApplicationCatchesUp();
// The program's message loop delivers its pending notices and due timers.
void RunMessageLoop();
// The tick count moves on by `milliseconds`; then the message loop runs.
void AdvanceTime(std::uint32_t milliseconds);
void SetKeyboardState(const std::array<std::uint8_t, 256>& state);
void SetFileWritesFail(bool fails);     // every file write throws EInOutError
// Reading the file of that name fails once it is open (EReadError); empty: none.
void SetUnreadableFile(const std::u16string& name);
void SetDiskSpace(std::size_t bytes);   // a write stops after this many bytes and fails
void SetIconLoadFails(bool fails);      // SetTrayIconFile throws EInOutError
void SetHookRefused(bool refused);      // SetKeyboardHook fails (returns 0)
// The system silently drops the installed hooks (as Windows does with a hook
// that answers too slowly): events no longer reach the keyboard and the mouse
// hook until they are set again.
void DropHook();
// Bare file names are taken relative to `directory` instead of the process's
// current directory (empty: the current directory again). Not undone by
// Reset; the fuzz targets use it to keep their files private without chdir.
void SetFileDirectory(const std::string& directory);

// ---- the program's windows as the seam drove them ----
const std::u16string& TrayIcon();       // last icon file name shown
const std::u16string& KeyDisplay();
bool HelperBarVisible();
const std::u16string& HelperBarText();
const std::vector<std::u16string>& HelperBarCandidates();  // smart typing's list
platform::KeyHookCallback InstalledHook();  // null when none
platform::MouseHookCallback InstalledMouseHook();

// ---- typing on the physical keyboard ----
// One physical key event, as the system would hand it to the hook: the
// virtual key is derived from the scan code (US layout). Returns the hook's
// result (0 without a hook). A delivered event reaches the application;
// then the events the hook synthesized are replayed through the hook.
int KeyEvent(std::uint32_t scanCode, std::uint32_t flags, std::uintptr_t extraInfo = 0);
int Press(std::uint32_t scanCode);      // flags 0
int Release(std::uint32_t scanCode);    // flags 0x80
// Presses and releases the key for each character (US layout), holding
// Left Shift around upper-case letters and shifted symbols. 'X' and 'x'
// are the X key.
void Type(std::u16string_view text);
// The scan code of the key that types `c` on a US keyboard (0 if none),
// and whether Shift is needed.
std::uint32_t ScanCodeFor(char16_t c, bool* shifted = nullptr);

// ---- the mouse ----
// A mouse event as the system hands it to the mouse hook: a press of the
// left button where the caret is (which leaves it there), or a move.
// `onOwnNoFocusWindow`: over the program's helper bar.
void MouseEvent(bool buttonDown, bool onOwnNoFocusWindow = false);
// A click of the left button that puts the application's caret at `caret`
// (at most the end of the text) when the application gets to its press.
void Click(std::size_t caret);

// The user types `text` (as Type does) while the program is inside one of
// its sends (SendInput, keybd_event, a clipboard offer), after `sendsBefore`
// sends have gone by: Windows and Wine hand the hooks a thread's calls while
// it waits inside such a call. The keys go through the hooks right there,
// and a key the hook lets through reaches the application at once.
void TypeDuringSend(std::u16string_view text, int sendsBefore = 0);
// The same with single key events: (scan code, hook flags), e.g. a Shift
// key let go of.
void KeysDuringSend(std::vector<std::pair<std::uint32_t, std::uint32_t>> keys, int sendsBefore = 0);
// The keys of TypeDuringSend still wait for their send.
bool StillToTypeDuringSend();

// A busy system: while it lags, the events the program synthesizes wait in
// its queue, and the user's keys and clicks are handed to the hooks at once,
// ahead of them. Turned off, it delivers what waits.
void SetSystemLags(bool lags);

// Called each time the application handles a click's press (which may be
// later than the click, when the program holds it back); null for none.
void SetClickWatcher(void (*watcher)());

// ---- folders and the login entry (reset by Reset) ----
// The program file's folder (empty: the current folder), the profile folder
// (empty: none), and folders in which no file can be made.
void SetProgramFolder(const std::string& folder);
void SetProfileFolder(const std::string& folder);
void SetReadOnlyFolder(const std::string& folder);
// The command of the login entry (empty: none).
const std::u16string& StartupEntry();
void SetStartupEntry(const std::u16string& command);

// Scan codes used by tests.
constexpr std::uint32_t kScanLeftShift = 0x2A;
constexpr std::uint32_t kScanRightShift = 0x36;
constexpr std::uint32_t kScanCtrl = 0x1D;
constexpr std::uint32_t kScanAlt = 0x38;
constexpr std::uint32_t kScanSpace = 0x39;
constexpr std::uint32_t kScanEnter = 0x1C;
constexpr std::uint32_t kScanBackspace = 0x0E;
constexpr std::uint32_t kScanScrollLock = 0x46;
constexpr std::uint32_t kScanNumLock = 0x45;
constexpr std::uint32_t kScanX = 0x2D;
constexpr std::uint32_t kScanLeft = 0x4B;

}  // namespace sim
