// The platform seam on the real Win32 API.
//
// Keyboard input, key translation, the low-level keyboard and mouse hooks,
// the foreground window, beeps, message boxes, time, the clipboard's Unicode
// text, files in the current directory and the ANSI code page. The program's
// own windows (tray icon, key display, helper bar) are implemented with the
// Windows program in app/win/.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "base/Errors.h"
#include "base/Trace.h"
#include "platform/platform.h"
#include "platform/win32/SystemMessage.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::string Utf8(const std::u16string& text) {
    if (text.empty()) return {};
    const int wideLength = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, Wide(text), wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, Wide(text), wideLength, out.data(), size, nullptr, nullptr);
    return out;
}

[[noreturn]] void ThrowFileError(const char* what, const std::u16string& name, DWORD error) {
    throw EInOutError(std::string(what) + " \"" + Utf8(name) + "\": " + platform::SystemMessage(error));
}

[[noreturn]] void ThrowReadError(const std::u16string& name, DWORD error) {
    throw EReadError("Cannot read file \"" + Utf8(name) + "\": " + platform::SystemMessage(error));
}

// ---- the keyboard hook ----

platform::KeyHookCallback g_hookCallback = nullptr;

// The system calls this for every keyboard event of the desktop. As the
// hook's contract asks, a negative nCode goes straight to the next hook, and
// an event the program lets through goes on through CallNextHookEx; only an
// event the program swallows ends here (a non-zero result).
LRESULT CALLBACK LowLevelKeyboardThunk(int nCode, WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (nCode == HC_ACTION && g_hookCallback != nullptr && info != nullptr) {
        platform::KeyHookEvent event;
        event.vkCode = info->vkCode;
        event.scanCode = info->scanCode;
        event.flags = info->flags;
        event.time = info->time;
        event.dwExtraInfo = info->dwExtraInfo;
        if (g_hookCallback(nCode, static_cast<std::uintptr_t>(wParam), &event) != 0) return 1;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

platform::MouseHookCallback g_mouseCallback = nullptr;

// The mouse hook hands every event to the core, which may hold a button
// event back to send it again later (behind output that waits).
LRESULT CALLBACK LowLevelMouseThunk(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && g_mouseCallback != nullptr && lParam != 0) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        platform::MouseHookEvent event;
        event.buttonDown = wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN ||
                           wParam == WM_XBUTTONDOWN || wParam == WM_NCLBUTTONDOWN || wParam == WM_NCRBUTTONDOWN ||
                           wParam == WM_NCMBUTTONDOWN || wParam == WM_NCXBUTTONDOWN;
        event.button = event.buttonDown || wParam == WM_LBUTTONUP || wParam == WM_RBUTTONUP ||
                       wParam == WM_MBUTTONUP || wParam == WM_XBUTTONUP;
        event.message = static_cast<std::uint32_t>(wParam);
        event.x = info->pt.x;
        event.y = info->pt.y;
        event.mouseData = info->mouseData;
        event.dwExtraInfo = static_cast<std::uintptr_t>(info->dwExtraInfo);
        if (event.buttonDown) {
            HWND window = WindowFromPoint(info->pt);
            HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
            DWORD process = 0;
            if (root != nullptr) GetWindowThreadProcessId(root, &process);
            event.onOwnNoFocusWindow = process == GetCurrentProcessId() &&
                                       (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
        }
        if (g_mouseCallback(event) != 0) return 1;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// ---- the clipboard ----

// What a thread that pastes keeps about its offered text. Each thread that
// uses the clipboard gets a message-only window of its own to own what it
// puts there, so that the rendering requests, the read notices and the timer
// come back on that thread, through its message loop.
struct ClipboardThread {
    HWND owner = nullptr;
    std::u16string offered;     // the text rendered on request
    bool unread = false;        // offered and not read yet
    UINT offer = 0;             // numbers the offers: a late notice of an older one is dropped
    UINT noticeFor = 0;         // the offer a read notice waits to be delivered for
    UINT freePolls = 0;         // tries to find the clipboard closed again since the reading
    UINT anotherFor = 0;        // the offer another program asked for, told once the clipboard is free
    UINT anotherPolls = 0;
    DWORD offeredSequence = 0;  // the sequence number right after the offer
    DWORD renderedSequence = 0; // and right after its rendering, which is no change of ours
    DWORD targetProcess = 0;    // the process of the foreground window the text was offered for
    DWORD focusProcess = 0;     // of its focused window
    DWORD framedProcess = 0;    // and of its content, for an application the system frames
};
thread_local ClipboardThread t_clipboard;

platform::ClipboardNoticeCallback g_clipboardNotice = nullptr;

constexpr UINT kReadNotice = WM_APP + 1;   // wParam: the offer that was read
constexpr UINT kAnotherNotice = WM_APP + 2;  // wParam: the offer another program asked for
constexpr UINT_PTR kAnotherFreeTimer = 3;  // waits for that program to close the clipboard
constexpr UINT_PTR kTimeoutTimer = 1;      // StartClipboardTimer's
constexpr UINT_PTR kFreeTimer = 2;         // waits for the reader to close the clipboard
constexpr UINT kFreePollMs = 10;
constexpr UINT kMaxFreePolls = 300;  // a reader that keeps the clipboard open is not waited for longer

HGLOBAL TextBlock(const std::u16string& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) return nullptr;
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, text.c_str(), bytes);  // the terminator included
    GlobalUnlock(block);
    return block;
}

void Notify(platform::ClipboardNotice notice) {
    if (trace::Enabled())
        trace::Note(notice == platform::ClipboardNotice::Read       ? trace::Event::ClipboardRead
                    : notice == platform::ClipboardNotice::TimerDue ? trace::Event::ClipboardTimer
                                                                    : trace::Event::ClipboardReadByAnother);
    if (g_clipboardNotice != nullptr) g_clipboardNotice(notice);
}

// The offered text was read (or left the clipboard unread): the engine hears
// of it once the reader has closed the clipboard again, so that its next
// paste can take the clipboard at once.
// True once the reader has closed the clipboard again (or has kept it open
// past kMaxFreePolls tries, counted in `polls`); otherwise `timer` is set to
// try again.
bool ClipboardFreeAgain(HWND window, UINT_PTR timer, UINT& polls) {
    const bool open = OpenClipboard(window) != FALSE;
    if (!open && ++polls < kMaxFreePolls) {
        SetTimer(window, timer, kFreePollMs, nullptr);
        return false;
    }
    if (open) CloseClipboard();
    KillTimer(window, timer);
    return true;
}

void DeliverReadNotice(HWND window) {
    ClipboardThread& t = t_clipboard;
    if (t.noticeFor == 0 || t.noticeFor != t.offer) {  // none, or a newer offer is on the clipboard
        KillTimer(window, kFreeTimer);
        return;
    }
    if (!ClipboardFreeAgain(window, kFreeTimer, t.freePolls)) return;
    t.noticeFor = 0;
    Notify(platform::ClipboardNotice::Read);
}

// Clipboard history, cloud clipboard and clipboard managers leave alone a
// clipboard that carries these formats: our pastes are single syllables the
// user never copied. The user's own text, given back, carries none of them.
void MarkAsNoHistory() {
    static const UINT exclude = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    static const UINT history = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    static const UINT cloud = RegisterClipboardFormatW(L"CanUploadToCloudClipboard");
    for (const UINT format : {exclude, history, cloud}) {
        if (format == 0) continue;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
        if (block == nullptr) continue;
        if (void* data = GlobalLock(block)) {
            const DWORD zero = 0;
            std::memcpy(data, &zero, sizeof zero);
            GlobalUnlock(block);
        }
        if (SetClipboardData(format, block) == nullptr) GlobalFree(block);
    }
}

// A program other than the one the text was offered for asks for it (a
// clipboard manager, clipboard history, anything that reads each new
// clipboard): its read says nothing of the target's. The window that has the
// clipboard open tells who reads; a reader that opened it without a window
// cannot be told apart, and counts as the target. An application framed by
// the system (ApplicationFrameWindow) reads in the process of its content.
bool ReadByAnotherProgram() {
    const ClipboardThread& t = t_clipboard;
    const HWND reader = GetOpenClipboardWindow();
    if (reader == nullptr || t.targetProcess == 0) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(reader, &process);
    return process != 0 && process != t.targetProcess && process != t.focusProcess && process != t.framedProcess;
}

// The processes that may read for the foreground window: its own, its
// focused window's (a child window of another process), and for a framed
// application its content's.
void NoteTarget(ClipboardThread& t) {
    t.targetProcess = 0;
    t.focusProcess = 0;
    t.framedProcess = 0;
    HWND target = GetForegroundWindow();
    if (target == nullptr) return;
    const DWORD thread = GetWindowThreadProcessId(target, &t.targetProcess);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr)
        GetWindowThreadProcessId(info.hwndFocus, &t.focusProcess);
    wchar_t name[32] = {};
    if (GetClassNameW(target, name, 32) > 0 && std::wcscmp(name, L"ApplicationFrameWindow") == 0) {
        if (HWND content = FindWindowExW(target, nullptr, L"Windows.UI.Core.CoreWindow", nullptr))
            GetWindowThreadProcessId(content, &t.framedProcess);
    }
}

// With the clipboard open: `text` offered in its place, rendered when read.
// Emptying tells the clipboard's owner; an unread offer of ours is over, and
// its notice is dropped, being for an older offer.
bool OfferOnOpenClipboard(ClipboardThread& t, const std::u16string& text, bool keepOutOfHistory) {
    bool ok = EmptyClipboard() != FALSE;
    ++t.offer;
    t.offered = text;
    t.unread = ok;
    if (ok) {
        if (keepOutOfHistory) MarkAsNoHistory();
        SetClipboardData(CF_UNICODETEXT, nullptr);  // rendered when read
        ok = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
        t.unread = ok;
    }
    return ok;
}

// The clipboard closed after an offer: its sequence number from now on.
void NoteOffered(ClipboardThread& t) {
    t.offeredSequence = GetClipboardSequenceNumber();
    t.renderedSequence = 0;
}

// Another program asked for the offered text: the engine hears of it once
// that program has closed the clipboard again.
void DeliverAnotherNotice(HWND window) {
    ClipboardThread& t = t_clipboard;
    if (t.anotherFor == 0 || t.anotherFor != t.offer || !t.unread) {
        KillTimer(window, kAnotherFreeTimer);
        t.anotherFor = 0;
        return;
    }
    if (!ClipboardFreeAgain(window, kAnotherFreeTimer, t.anotherPolls)) return;
    t.anotherFor = 0;
    Notify(platform::ClipboardNotice::ReadByAnother);
}

void OfferDone(HWND window) {
    ClipboardThread& t = t_clipboard;
    t.unread = false;
    t.noticeFor = t.offer;
    t.freePolls = 0;
    PostMessageW(window, kReadNotice, t.offer, 0);
}

LRESULT CALLBACK ClipboardOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ClipboardThread& t = t_clipboard;
    switch (message) {
        case WM_RENDERFORMAT:
            // A program reads the offered text: it is handed over now, inside
            // that program's GetClipboardData. Another program than the
            // target (a clipboard manager that reads every new clipboard, the
            // marks that ask it not to notwithstanding) gets nothing: its
            // read is no sign that the target has read the text, and once
            // rendered, the text would stay, and the target's own read would
            // never show. Left unrendered, it is asked for again by the next
            // reader, and the target's read is the one that counts.
            if (wParam == CF_UNICODETEXT && t.unread) {
                if (ReadByAnotherProgram()) {
                    if (t.anotherFor != t.offer) {
                        t.anotherFor = t.offer;
                        t.anotherPolls = 0;
                        PostMessageW(window, kAnotherNotice, t.offer, 0);
                    }
                    return 0;
                }
                HGLOBAL block = TextBlock(t.offered);
                if (block != nullptr && SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
                t.renderedSequence = GetClipboardSequenceNumber();
                KillTimer(window, kTimeoutTimer);  // read: only the reader's closing is awaited now
                OfferDone(window);
            }
            return 0;
        case WM_RENDERALLFORMATS:
            // The window goes: the text stays on the clipboard for good.
            if (t.unread && OpenClipboard(window)) {
                if (GetClipboardOwner() == window) {
                    HGLOBAL block = TextBlock(t.offered);
                    if (block != nullptr && SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
                }
                CloseClipboard();
                t.unread = false;
            }
            return 0;
        case WM_DESTROYCLIPBOARD:
            // Someone emptied the clipboard: an unread offer never will be read.
            if (t.unread) OfferDone(window);
            return 0;
        case kReadNotice:
            if (static_cast<UINT>(wParam) == t.offer) DeliverReadNotice(window);
            return 0;
        case kAnotherNotice:
            if (static_cast<UINT>(wParam) == t.offer) DeliverAnotherNotice(window);
            return 0;
        case WM_TIMER:
            if (wParam == kFreeTimer) {
                DeliverReadNotice(window);
            } else if (wParam == kAnotherFreeTimer) {
                DeliverAnotherNotice(window);
            } else if (wParam == kTimeoutTimer) {
                KillTimer(window, kTimeoutTimer);
                Notify(platform::ClipboardNotice::TimerDue);
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND ClipboardOwner() {
    ClipboardThread& t = t_clipboard;
    if (t.owner != nullptr) return t.owner;
    static const ATOM windowClass = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ClipboardOwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KelvaneClipboardOwner";
        return RegisterClassExW(&wc);
    }();
    if (windowClass == 0) return nullptr;
    t.owner = CreateWindowExW(0, L"KelvaneClipboardOwner", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    return t.owner;
}

// Another program may hold the clipboard for a moment: a few short retries.
// It may be waiting on us meanwhile, inside its GetClipboardData, for our
// answer to its WM_RENDERFORMAT (a clipboard manager that reads each new
// clipboard): messages sent to this thread are handled while it waits, so
// that the reader gets its answer and lets go of the clipboard.
bool OpenClipboardBriefly() {
    constexpr int kAttempts = 5;
    constexpr DWORD kPauseMs = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (OpenClipboard(ClipboardOwner())) return true;
        const DWORD start = GetTickCount();
        DWORD waited = 0;
        while (waited < kPauseMs) {
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kPauseMs - waited, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
                MSG message;
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // handles sent messages
            }
            waited = GetTickCount() - start;
        }
    }
    return false;
}

}  // namespace

namespace platform {

std::string SystemMessage(unsigned long error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text;
    if (length > 0 && buffer != nullptr) text.assign(reinterpret_cast<const char16_t*>(buffer), length);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
    if (text.empty()) return "system error " + std::to_string(error);
    return Utf8(text);
}

// ---- synthesized keyboard input ----

void SendKeyboardInput(const KeyboardInput& input) {
    INPUT record{};
    record.type = INPUT_KEYBOARD;
    record.ki.wVk = input.wVk;
    record.ki.wScan = input.wScan;
    record.ki.dwFlags = input.dwFlags;
    record.ki.time = input.time;
    record.ki.dwExtraInfo = static_cast<ULONG_PTR>(input.dwExtraInfo);
    if (!trace::Enabled()) {
        SendInput(1, &record, sizeof(INPUT));
        return;
    }
    // Traced: how long the system kept us in the call, and a refusal.
    const std::uint64_t start = trace::Now();
    const UINT sent = SendInput(1, &record, sizeof(INPUT));
    const char16_t unit = static_cast<char16_t>(input.wScan);
    trace::Note(trace::Event::SentKey, input.wVk, input.dwFlags, static_cast<std::int32_t>(trace::Now() - start),
                (input.dwFlags & kKeyEventUnicode) != 0 ? std::u16string_view(&unit, 1) : std::u16string_view());
    if (sent != 1) trace::Note(trace::Event::Failure, input.wVk, input.dwFlags, static_cast<std::int32_t>(GetLastError()));
}

void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) {
    const std::uint64_t start = trace::Enabled() ? trace::Now() : 0;
    keybd_event(vk, scan, flags, static_cast<ULONG_PTR>(extraInfo));
    if (trace::Enabled()) trace::Note(trace::Event::SentKey, vk, flags, static_cast<std::int32_t>(trace::Now() - start));
}

void SendMouseInput(const MouseHookEvent& event, std::uintptr_t extraInfo) {
    INPUT record{};
    record.type = INPUT_MOUSE;
    DWORD button = 0;
    switch (event.message) {
        case WM_LBUTTONDOWN: button = MOUSEEVENTF_LEFTDOWN; break;
        case WM_LBUTTONUP: button = MOUSEEVENTF_LEFTUP; break;
        case WM_RBUTTONDOWN: button = MOUSEEVENTF_RIGHTDOWN; break;
        case WM_RBUTTONUP: button = MOUSEEVENTF_RIGHTUP; break;
        case WM_MBUTTONDOWN: button = MOUSEEVENTF_MIDDLEDOWN; break;
        case WM_MBUTTONUP: button = MOUSEEVENTF_MIDDLEUP; break;
        case WM_XBUTTONDOWN: button = MOUSEEVENTF_XDOWN; break;
        case WM_XBUTTONUP: button = MOUSEEVENTF_XUP; break;
        default: return;
    }
    if (button == MOUSEEVENTF_XDOWN || button == MOUSEEVENTF_XUP) record.mi.mouseData = HIWORD(event.mouseData);
    // The position it had, in the absolute units of the whole desktop.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = std::max(2, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int height = std::max(2, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    record.mi.dx = static_cast<LONG>((static_cast<long long>(event.x - left) * 65535) / (width - 1));
    record.mi.dy = static_cast<LONG>((static_cast<long long>(event.y - top) * 65535) / (height - 1));
    record.mi.dwFlags = button | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    record.mi.dwExtraInfo = static_cast<ULONG_PTR>(extraInfo);
    SendInput(1, &record, sizeof(INPUT));
}

// ---- key translation ----

std::uint32_t MapVirtualKeyCode(std::uint32_t code, std::uint32_t mapType) { return MapVirtualKeyW(code, mapType); }

void ReadKeyboardState(std::uint8_t state[256]) {
    BYTE buffer[256] = {};
    if (!GetKeyboardState(buffer)) std::memset(buffer, 0, sizeof buffer);
    std::memcpy(state, buffer, sizeof buffer);
}

bool KeyIsDown(std::uint32_t vk) { return (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

int TranslateToAscii(std::uint32_t vk, std::uint32_t scan, const std::uint8_t state[256], char16_t out[2]) {
    // ToAscii writes one byte a character in the ANSI code page.
    WORD buffer[2] = {};
    const int count = ToAscii(vk, scan, state, buffer, 0);
    const int written = std::min(count < 0 ? 1 : count, 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    for (int i = 0; i < written; ++i) {
        const char byte = static_cast<char>(bytes[i]);
        wchar_t wide = 0;
        if (bytes[i] < 0x80 || MultiByteToWideChar(CP_ACP, 0, &byte, 1, &wide, 1) != 1) wide = bytes[i];
        out[i] = static_cast<char16_t>(wide);
    }
    return count;
}

// ---- the low-level keyboard hook ----

HookHandle SetKeyboardHook(KeyHookCallback callback) {
    g_hookCallback = callback;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboardThunk, GetModuleHandleW(nullptr), 0);
    return reinterpret_cast<HookHandle>(hook);
}

void UnhookKeyboardHook(HookHandle hook) { UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook)); }

// ---- the low-level mouse hook ----

HookHandle SetMouseHook(MouseHookCallback callback) {
    g_mouseCallback = callback;
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, LowLevelMouseThunk, GetModuleHandleW(nullptr), 0);
    return reinterpret_cast<HookHandle>(hook);
}

void UnhookMouseHook(HookHandle hook) { UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook)); }

// ---- windows, sounds, messages, time ----

WindowHandle ForegroundWindow() { return reinterpret_cast<WindowHandle>(GetForegroundWindow()); }

void BeepError() { MessageBeep(MB_ICONERROR); }

void ShowMessage(const std::u16string& text, const std::u16string& caption) {
    MessageBoxW(nullptr, Wide(text), Wide(caption), MB_OK);
}

void SleepMs(std::uint32_t milliseconds) { Sleep(milliseconds); }

std::uint32_t TickCount() { return GetTickCount(); }

// ---- clipboard ----

bool ReadClipboardText(std::u16string& text) {
    if (!OpenClipboardBriefly()) return false;
    bool ok = true;
    std::u16string result;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto* units = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (units != nullptr) {
            // The text ends at its terminator, but never beyond the block.
            const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < capacity && units[length] != L'\0') ++length;
            result.assign(reinterpret_cast<const char16_t*>(units), length);
            GlobalUnlock(data);
        } else {
            ok = false;
        }
    }
    CloseClipboard();
    if (ok) text = std::move(result);
    return ok;
}

std::uint32_t ClipboardSequenceNumber() {
    const DWORD number = GetClipboardSequenceNumber();
    const ClipboardThread& t = t_clipboard;
    if (t.renderedSequence != 0 && number == t.renderedSequence) return t.offeredSequence;
    return number;
}

bool OfferClipboardText(const std::u16string& text, bool keepOutOfHistory) {
    if (trace::Enabled()) trace::Note(trace::Event::Offered, 0, 0, static_cast<std::int32_t>(text.size()), text);
    HWND owner = ClipboardOwner();
    if (owner == nullptr || !OpenClipboardBriefly()) return false;
    ClipboardThread& t = t_clipboard;
    const bool ok = OfferOnOpenClipboard(t, text, keepOutOfHistory);
    NoteTarget(t);
    CloseClipboard();
    NoteOffered(t);
    return ok;
}

bool WithdrawClipboardOffer() {
    HWND owner = ClipboardOwner();
    ClipboardThread& t = t_clipboard;
    if (owner == nullptr || !t.unread || !OpenClipboardBriefly()) return false;
    // Opening handles the messages sent to this thread meanwhile: a read
    // that was waiting for our answer has the text now, and it stays.
    const bool withdrawn = t.unread && GetClipboardOwner() == owner;
    const bool ok = withdrawn && OfferOnOpenClipboard(t, std::u16string(), true);
    CloseClipboard();
    if (withdrawn) NoteOffered(t);
    return ok;
}

// A clipboard listener is woken by the change and opens the clipboard within
// a few milliseconds, tens on a busy machine; nothing tells whether one
// runs at all.
std::uint32_t UnknownReaderSettleMs() { return 60; }

bool ClipboardOpenElsewhere() {
    const HWND window = GetOpenClipboardWindow();
    return window != nullptr && window != t_clipboard.owner;
}

void SetClipboardNoticeCallback(ClipboardNoticeCallback callback) { g_clipboardNotice = callback; }

void StartClipboardTimer(std::uint32_t milliseconds) {
    if (HWND owner = ClipboardOwner()) SetTimer(owner, kTimeoutTimer, milliseconds, nullptr);
}

void StopClipboardTimer() {
    if (HWND owner = ClipboardOwner()) KillTimer(owner, kTimeoutTimer);
}

std::uint32_t LastInputTick() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}

bool WriteClipboardText(const std::u16string& text) {
    HGLOBAL block = TextBlock(text);
    if (block == nullptr) return false;

    if (!OpenClipboardBriefly()) {
        GlobalFree(block);
        return false;
    }
    bool ok = EmptyClipboard() != FALSE;
    if (ok) ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!ok) GlobalFree(block);  // the clipboard owns the block only on success
    return ok;
}

// ---- files in the current directory ----

bool FileExists(const std::u16string& name) {
    const DWORD attributes = GetFileAttributesW(Wide(name));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFileBytes(const std::u16string& name, std::size_t limit) {
    HANDLE file = CreateFileW(Wide(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowFileError("Cannot open file", name, GetLastError());

    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0)
        bytes.reserve(static_cast<std::size_t>(std::min<unsigned long long>(size.QuadPart, limit)));

    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, limit - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(file, chunk, wanted, &got, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            ThrowReadError(name, error);
        }
        if (got == 0) break;  // end of file
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::u16string& name, const std::string& bytes) {
    // Written beside the file, then moved over it: a crash or a full disk
    // halfway leaves the old file as it was.
    const std::u16string temporary = name + u".kvtmp";
    HANDLE file =
        CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) ThrowFileError("Cannot create file", name, GetLastError());
    const auto fail = [&](const char* what, DWORD error) {
        CloseHandle(file);
        DeleteFileW(Wide(temporary));
        ThrowFileError(what, name, error);
    };

    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        const BOOL ok = WriteFile(file, bytes.data() + done, wanted, &written, nullptr);
        if (!ok || written == 0) fail("Cannot write file", ok ? ERROR_WRITE_FAULT : GetLastError());
        done += written;
    }
    if (!FlushFileBuffers(file)) fail("Cannot write file", GetLastError());
    if (!CloseHandle(file)) {
        DeleteFileW(Wide(temporary));
        ThrowFileError("Cannot write file", name, GetLastError());
    }
    if (!MoveFileExW(Wide(temporary), Wide(name), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(Wide(temporary));
        ThrowFileError("Cannot create file", name, error);
    }
}

void DeleteFileAt(const std::u16string& name) { DeleteFileW(Wide(name)); }

// ---- folders ----

std::u16string ProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::u16string(reinterpret_cast<const char16_t*>(path.c_str()), path.size());
}

std::u16string ProgramFolder() {
    std::u16string path = ProgramFile();
    const std::size_t slash = path.find_last_of(u"\\/");
    if (slash == std::u16string::npos) return {};
    path.resize(slash);
    if (path.size() == 2 && path[1] == u':') path += u'\\';  // a drive's root keeps its backslash
    return path;
}

std::u16string CurrentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, path.data());
    path.resize(length < size ? length : 0);
    return std::u16string(reinterpret_cast<const char16_t*>(path.c_str()), path.size());
}

bool SetCurrentFolder(const std::u16string& folder) { return SetCurrentDirectoryW(Wide(folder)) != FALSE; }

std::u16string ProfileFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == L'\0')
        return {};
    return PathInFolder(std::u16string(reinterpret_cast<const char16_t*>(path)), u"kelvane");
}

bool FolderIsWritable(const std::u16string& folder) {
    // A name of our own that no user file has; the system deletes it on close.
    const std::u16string probe =
        PathInFolder(folder, u"kelvane-write-check-" + std::u16string(reinterpret_cast<const char16_t*>(
                                                         std::to_wstring(GetCurrentProcessId()).c_str())) +
                                 u".tmp");
    HANDLE file = CreateFileW(Wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool MakeFolder(const std::u16string& folder) {
    if (folder.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Wide(folder));
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::size_t slash = folder.find_last_of(u"\\/");
    if (slash != std::u16string::npos && slash > 0 && folder[slash - 1] != u':') MakeFolder(folder.substr(0, slash));
    return CreateDirectoryW(Wide(folder), nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty()) return name;
    if (folder.back() == u'\\' || folder.back() == u'/') return folder + name;
    return folder + u'\\' + name;
}

// ---- starting with Windows ----

namespace {
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"kelvane";
}  // namespace

std::u16string ReadStartupEntry() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0;
    DWORD size = 0;
    std::u16string command;
    if (RegQueryValueExW(key, kRunValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(wchar_t)) {
        std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS) {
            data.resize(size / sizeof(wchar_t));
            while (!data.empty() && data.back() == L'\0') data.pop_back();
            command.assign(reinterpret_cast<const char16_t*>(data.c_str()), data.size());
        }
    }
    RegCloseKey(key);
    return command;
}

bool WriteStartupEntry(const std::u16string& command) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const DWORD size = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    const bool written = RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(Wide(command)),
                                        size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool RemoveStartupEntry() {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    const LONG deleted = RegDeleteValueW(key, kRunValue);
    RegCloseKey(key);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

// ---- the ANSI code page ----

// The conversions take int lengths: very long texts go in pieces.
constexpr std::size_t kConversionPiece = 1u << 26;

std::u16string AnsiToText(const std::string& bytes) {
    std::u16string text;
    for (std::size_t start = 0; start < bytes.size(); start += kConversionPiece) {
        const int length = static_cast<int>(std::min(kConversionPiece, bytes.size() - start));
        const char* piece = bytes.data() + start;
        const int size = MultiByteToWideChar(CP_ACP, 0, piece, length, nullptr, 0);
        if (size <= 0) continue;
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(size));
        MultiByteToWideChar(CP_ACP, 0, piece, length, reinterpret_cast<wchar_t*>(text.data() + at), size);
    }
    return text;
}

std::string TextToAnsi(const std::u16string& text) {
    std::string bytes;
    for (std::size_t start = 0; start < text.size(); start += kConversionPiece) {
        const int length = static_cast<int>(std::min(kConversionPiece, text.size() - start));
        const wchar_t* piece = Wide(text) + start;
        const int size = WideCharToMultiByte(CP_ACP, 0, piece, length, nullptr, 0, nullptr, nullptr);
        if (size <= 0) continue;
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_ACP, 0, piece, length, bytes.data() + at, size, nullptr, nullptr);
    }
    return bytes;
}

}  // namespace platform
