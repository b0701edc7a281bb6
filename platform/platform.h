// The one seam between the portable core and the operating system.
//
// Everything the engine, the output engines, the window list, the hook
// decisions and the settings file need from the OS goes through these free
// functions. They are implemented twice: for real with the Win32 API
// (platform/win32/) and by a simulated desktop for tests and the developer
// tool (platform/sim/). This header includes no OS header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = std::uintptr_t;
using HookHandle = std::uintptr_t;

// ---- synthesized keyboard input -------------------------------------------

// Flags of a synthesized key event (the KEYEVENTF_* values).
constexpr std::uint32_t kKeyEventExtendedKey = 0x0001;
constexpr std::uint32_t kKeyEventKeyUp = 0x0002;
constexpr std::uint32_t kKeyEventUnicode = 0x0004;

// One keyboard record as handed to SendInput (the KEYBDINPUT fields).
struct KeyboardInput {
    std::uint16_t wVk = 0;
    std::uint16_t wScan = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t time = 0;
    std::uintptr_t dwExtraInfo = 0;
};

// SendInput with exactly one keyboard record.
void SendKeyboardInput(const KeyboardInput& input);
// keybd_event(vk, scan, flags, extraInfo).
void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo);

// ---- key translation --------------------------------------------------------

constexpr std::uint32_t kMapVkToVsc = 0;  // MAPVK_VK_TO_VSC
constexpr std::uint32_t kMapVscToVk = 1;  // MAPVK_VSC_TO_VK

// MapVirtualKeyW in the calling thread's layout; 0 when there is no mapping.
std::uint32_t MapVirtualKeyCode(std::uint32_t code, std::uint32_t mapType);
// GetKeyboardState of the calling thread (256 bytes).
void ReadKeyboardState(std::uint8_t state[256]);
// GetAsyncKeyState: whether the key is down on the desktop now. 16, 17 and
// 18 stand for either Shift, Ctrl or Alt key.
bool KeyIsDown(std::uint32_t vk);
// ToAscii: writes up to two characters, returns the count (0, 1, 2, or negative for a dead key).
int TranslateToAscii(std::uint32_t vk, std::uint32_t scan, const std::uint8_t state[256], char16_t out[2]);

// ---- the low-level keyboard hook --------------------------------------------

// The fields of a KBDLLHOOKSTRUCT.
struct KeyHookEvent {
    std::uint32_t vkCode = 0;
    std::uint32_t scanCode = 0;
    std::uint32_t flags = 0;
    std::uint32_t time = 0;
    std::uintptr_t dwExtraInfo = 0;
};
// Called for the events the system hands to the hook to act on (HC_ACTION);
// the wrapper passes every other call and every event let through on to the
// next hook. Result 1 swallows the event, 0 lets the system deliver it.
using KeyHookCallback = int (*)(int nCode, std::uintptr_t wParam, const KeyHookEvent* event);

// SetWindowsHookExW(WH_KEYBOARD_LL, ...) on the calling thread; 0 on failure.
HookHandle SetKeyboardHook(KeyHookCallback callback);
// UnhookWindowsHookEx.
void UnhookKeyboardHook(HookHandle hook);

// ---- the low-level mouse hook -------------------------------------------------

// One mouse event as the low-level mouse hook sees it. `button`: a press or
// a release of a button (not a move or the wheel); `onOwnNoFocusWindow` when
// the pointer is over a window of this program that never takes the focus
// (the helper bar): a click there leaves the caret and the focus where they
// are. The rest is what sending the event again needs: the button and its
// direction (the hook's message), the position on the desktop, and the
// message's data (which extra button).
struct MouseHookEvent {
    bool button = false;
    bool buttonDown = false;
    bool onOwnNoFocusWindow = false;
    std::uintptr_t dwExtraInfo = 0;
    std::uint32_t message = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t mouseData = 0;
};
// Called for the mouse events the system hands to the hook to act on. Result
// 1 swallows the event (the hook sends it again later), 0 lets it go on.
using MouseHookCallback = int (*)(const MouseHookEvent& event);

// SendInput of a button event the mouse hook saw, at the position it had,
// with `extraInfo`.
void SendMouseInput(const MouseHookEvent& event, std::uintptr_t extraInfo);

// SetWindowsHookExW(WH_MOUSE_LL, ...) on the calling thread; 0 on failure.
HookHandle SetMouseHook(MouseHookCallback callback);
// UnhookWindowsHookEx.
void UnhookMouseHook(HookHandle hook);

// ---- windows, sounds, messages, time ----------------------------------------

WindowHandle ForegroundWindow();
// MessageBeep(MB_ICONERROR).
void BeepError();
// MessageBoxW(no owner, text, caption, MB_OK); returns when dismissed.
void ShowMessage(const std::u16string& text, const std::u16string& caption);
void SleepMs(std::uint32_t milliseconds);
std::uint32_t TickCount();
// The tick count of the desktop's last input event (GetLastInputInfo).
std::uint32_t LastInputTick();

// ---- clipboard (Unicode text format) ------------------------------------------

// Reads the clipboard's text into `text` (empty when it holds no text).
// Returns false when the clipboard cannot be opened or read.
bool ReadClipboardText(std::u16string& text);
// Replaces the clipboard's contents by `text`. Returns false on failure.
bool WriteClipboardText(const std::u16string& text);
// GetClipboardSequenceNumber: a number that changes with every change of the
// clipboard's contents, by any program. Needs no access to the clipboard.
std::uint32_t ClipboardSequenceNumber();

// ---- pastes paced by the application's reading -------------------------------

// Replaces the clipboard's contents by `text`, rendered only when a program
// reads it (delayed rendering), so that the platform can tell when that
// happened. The sequence number taken right after stays the clipboard's
// until someone else changes it: the rendering is no change. False on
// failure. `keepOutOfHistory` marks the clipboard for clipboard history,
// cloud clipboard and clipboard managers to leave alone (our own pastes;
// not the user's text given back). Only a read for the foreground window
// (by its process) gets the text and counts as the paste's read (Read
// below): another program that asks for it (a clipboard manager) gets
// nothing, and the text stays offered for the window's own read.
bool OfferClipboardText(const std::u16string& text, bool keepOutOfHistory = true);
enum class ClipboardNotice {
    Read,      // a program read the offered text (or it left the clipboard unread), and the clipboard is free again
    TimerDue,  // the clipboard timer ran out
    // Another program asked for the offered text (and got nothing), and the
    // clipboard is free again: while it held the clipboard, the target's
    // paste would have found it taken.
    ReadByAnother,
};
// How long our first paste over a clipboard that was not ours holds its
// Ctrl+V while no program that reads every new clipboard is known: long
// enough for such a program, woken by the change, to ask for the text and
// let go of the clipboard (ReadByAnother ends the wait early). 0: the
// Ctrl+V goes at once.
std::uint32_t UnknownReaderSettleMs();
// Another program's window has the clipboard open now.
bool ClipboardOpenElsewhere();
// Takes the offered text back while no program has read it, under the
// clipboard's lock: an empty text is offered in its place (a paste still to
// come pastes nothing, and its read shows as the empty text's), and true.
// False when it was read meanwhile, is no longer on the clipboard, or the
// clipboard cannot be opened.
bool WithdrawClipboardOffer();
using ClipboardNoticeCallback = void (*)(ClipboardNotice notice);
// Where the notices go. They arrive on the thread that offered the text or
// started the timer, from its message loop, never inside a hook procedure.
void SetClipboardNoticeCallback(ClipboardNoticeCallback callback);
// One timer: TimerDue after `milliseconds`; a new start replaces the running
// one, and the reading of the offered text stops it.
void StartClipboardTimer(std::uint32_t milliseconds);
void StopClipboardTimer();

// ---- files in the current directory -------------------------------------------

// True when a regular file (not a directory) of that name exists.
bool FileExists(const std::u16string& name);
// Reads at most `limit` bytes of the file. Throws EInOutError when the file
// cannot be opened, EReadError (an EInOutError) when reading it fails.
std::string ReadFileBytes(const std::u16string& name, std::size_t limit = SIZE_MAX);
// Creates or replaces the file with exactly `bytes`. Throws EInOutError on failure.
void WriteFileBytes(const std::u16string& name, const std::string& bytes);
// DeleteFileW; the result is not needed by any caller.
void DeleteFileAt(const std::u16string& name);

// ---- folders ------------------------------------------------------------------

// The folder the program file lies in.
std::u16string ProgramFolder();
// The program file's full name.
std::u16string ProgramFile();
// The process's current folder, where bare file names lead.
std::u16string CurrentFolder();
// Makes `folder` the current folder; false when it cannot.
bool SetCurrentFolder(const std::u16string& folder);
// The folder for the user's own files in the user's profile
// (%APPDATA%\kelvane), which may not exist yet; empty when the profile has
// no place for application data.
std::u16string ProfileFolder();
// True when a new file can be made in `folder` (tried with a file of our own,
// gone again at once).
bool FolderIsWritable(const std::u16string& folder);
// Creates `folder` and the folders above it; true when it exists afterwards.
bool MakeFolder(const std::u16string& folder);
// The name of the file `name` inside `folder`.
std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name);

// ---- starting with Windows ----------------------------------------------------

// The command of the program's entry among the user's programs that start at
// login (the per-user Run key), empty when there is none.
std::u16string ReadStartupEntry();
// Writes or replaces that entry; false on failure.
bool WriteStartupEntry(const std::u16string& command);
// Removes the entry; true when none is left.
bool RemoveStartupEntry();

// 8-bit text in the system's ANSI code page, to and from UTF-16.
std::u16string AnsiToText(const std::string& bytes);
std::string TextToAnsi(const std::u16string& text);

// ---- the program's own windows, as the hook and start-up drive them ---------

// Loads the icon file `name` (bare name, current directory) into the tray
// icon. Throws EInOutError when the file is missing or no icon.
void SetTrayIconFile(const std::u16string& name);
// The text of the key display (the main window's read-only box).
void SetKeyDisplayText(const std::u16string& text);
// Shows (and brings to the front) or hides the helper bar.
void SetHelperBarVisible(bool visible);
// The helper bar's label text; the bar shows the label again.
void SetHelperBarText(const std::u16string& text);
// The helper bar as smart typing's candidate list: the words, best first,
// numbered from 1, with the keys that pick them; an empty list clears it.
void SetHelperBarCandidates(const std::vector<std::u16string>& words);

}  // namespace platform
