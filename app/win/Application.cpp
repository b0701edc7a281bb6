/*
 * Provides the Win32 groundwork the program's windows share: a hidden owner window, error boxes,
 * sizes and fonts that follow the screen's scaling, and picture loading. CreateApplicationWindow
 * sets the one global handle, which the title and error functions read and which they accept as
 * null before creation and after destruction. The main window is recorded on the owner window, so
 * it can be set only once that exists; the owner's procedure then passes closing and activation on
 * to it. Newer system calls are looked up at run time, with older ones as the fallback.
 */
#include "app/win/Application.h"

#include <algorithm>

#include <string>

#include "app/win/resource.h"
#include "base/Errors.h"
#include "base/Utf8.h"
#include "platform/win32/SystemMessage.h"

namespace {

// Global: the owner of every window and of the error boxes, which event
// handlers and the jobs the windows' thread runs show with no context of ours.
HWND g_applicationWindow = nullptr;

constexpr wchar_t kApplicationClass[] = L"TApplication";

// The main window, kept on the application window once it is made.
HWND MainWindowOf(HWND application) { return reinterpret_cast<HWND>(GetWindowLongPtrW(application, GWLP_USERDATA)); }

// On Windows wchar_t is a 16-bit UTF-16 unit like char16_t, so the same memory can be viewed as
// either without a conversion.
std::string Utf8Of(const std::wstring& text) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// A file that cannot be used as a picture: missing (with the system's reason)
// or present but of the wrong kind.
[[noreturn]] void ThrowPictureError(const wchar_t* name, const char* invalidText) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Fetched at once, before the message is put together, because later system calls may
        // replace the thread's last error.
        const DWORD error = GetLastError();
        throw EInOutError("Cannot open file \"" + Utf8Of(name) + "\": " + platform::SystemMessage(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw EInOutError("Cannot open file \"" + Utf8Of(name) + "\": it is a directory");
    // The file exists, so the fault lies in its contents, and the caller's own wording is used.
    throw EInOutError(invalidText);
}

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until SetApplicationMainWindow has run, and so during the messages sent while this
    // window is being created; that is why both cases below test it.
    const HWND mainWindow = MainWindowOf(window);
    switch (message) {
        case WM_CLOSE:
            // "Close window" on the taskbar entry closes the main window.
            if (mainWindow != nullptr) PostMessageW(mainWindow, WM_CLOSE, 0, 0);
            // Returned even without a main window: the default handling of WM_CLOSE would destroy
            // this window, which owns the others.
            return 0;
        case WM_ACTIVATE:
            // The taskbar entry activates the application window; hand the
            // activation on to the main window when it is shown.
            if (LOWORD(wParam) != WA_INACTIVE && mainWindow != nullptr && IsWindowVisible(mainWindow) && !IsIconic(window)) {
                // Returning here also skips the default handling, which would give the keyboard
                // focus to this window instead.
                SetActiveWindow(mainWindow);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn User32Entry(const char* name) {
    // GetModuleHandleW adds no reference, so there is nothing to free. The result is null on a
    // system without the entry, and callers must test it before the call.
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

bool RegisterFormClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, bool withIcon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = AppInstance();
    if (withIcon) {
        wc.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
        wc.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
    }
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    // The error is read only after a failed registration. A class that is already there counts as
    // success, so registering the same name twice does no harm.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HINSTANCE AppInstance() { return GetModuleHandleW(nullptr); }

HWND ApplicationWindow() { return g_applicationWindow; }

void CreateApplicationWindow() {
    RegisterFormClass(kApplicationClass, ApplicationWindowProc, nullptr, true);

    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    // Without WS_VISIBLE and with no width or height, the window has nothing to show; it serves as
    // owner. If creation fails the handle stays null, and the functions below then use the default
    // title or do nothing.
    g_applicationWindow = CreateWindowExW(0, kApplicationClass, DefaultApplicationTitle().c_str(),
                                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                                          0, 0, nullptr, nullptr, AppInstance(), nullptr);
}

void DestroyApplicationWindow() {
    // Windows destroys owned windows together with their owner and lets only the creating thread
    // do it. The handle is cleared afterwards, so a second call does nothing.
    if (g_applicationWindow != nullptr) DestroyWindow(g_applicationWindow);
    g_applicationWindow = nullptr;
}

void SetApplicationMainWindow(HWND mainWindow) {
    if (g_applicationWindow != nullptr)
        SetWindowLongPtrW(g_applicationWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mainWindow));
}

std::wstring ApplicationTitle() {
    if (g_applicationWindow == nullptr) return DefaultApplicationTitle();
    // Read as stored, with no message to the window: any thread may ask.
    wchar_t title[256] = {};
    const int length = InternalGetWindowText(g_applicationWindow, title, static_cast<int>(std::size(title)));
    // A title longer than the buffer comes back cut to 255 characters; a failed read has length 0
    // and gives an empty title.
    return std::wstring(title, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void SetApplicationTitle(const std::wstring& title) {
    if (g_applicationWindow != nullptr) SetWindowTextW(g_applicationWindow, title.c_str());
}

// Makes the title from the program file's name: "C:\Apps\KELVANE.v2.exe" loses its folder, is cut
// at the first dot to "KELVANE", and becomes "Kelvane" as all but the first letter turn to lower
// case. The first letter keeps the case it has in the file name.
std::wstring DefaultApplicationTitle() {
    wchar_t path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring name(path, length);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    // Needs at least two characters, since the call works on those after the first.
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

void ReportErrorText(std::wstring message) {
    // The text ends in exactly one added full stop or in the one it had; an empty message becomes
    // just ".".
    if (message.empty() || message.back() != L'.') message += L'.';
    MessageBoxW(g_applicationWindow, message.c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONSTOP);
}

void ReportError(const std::exception& error) {
    const std::u16string text = Utf8ToUtf16(error.what());
    ReportErrorText(std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

UINT WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Entry<GetDpiForWindowFn>("GetDpiForWindow");
    if (window != nullptr && getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // A result of 0 means the window handle was not valid; the screen's value below is used
        // then, as it is on systems without the call.
        if (dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = User32Entry<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, clientWidth, clientHeight};
    if (adjustForDpi != nullptr)
        adjustForDpi(&rect, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    // The adjusted rectangle grows outwards from the client area, so its left and top are usually
    // negative: a client width of 300 with borders of 8 runs from -8 to 308, which makes 316.
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HFONT CreatePixelFont(const wchar_t* face, int pixels96, UINT dpi, bool bold) {
    LOGFONTW font{};
    // A negative height asks for the height of the characters themselves; a positive one would
    // include the internal leading and give smaller letters.
    font.lfHeight = -Scale(pixels96, dpi);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    // Cuts a name that is too long and still ends it with a zero, as the fixed-size field
    // requires. The caller owns the returned font and has to delete it.
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

bool RunningOnWine() {
    static const bool wine = [] {
        // Wine's ntdll exports this function and the one of Windows does not. The answer cannot
        // change while the program runs, so it is worked out once.
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

std::wstring SinhalaCapableFace(const wchar_t* preferred) {
    if (!RunningOnWine()) return preferred;
    // The letter SA (U+0DC3) stands for the block.
    const auto hasSinhala = [](const wchar_t* face) {
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreatePixelFont(face, 16, 96);
        HGDIOBJ old = SelectObject(dc, font);
        wchar_t actual[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, actual);
        WORD glyph = 0xFFFF;
        const wchar_t sa = 0x0DC3;
        // The flag makes a missing letter come back as 0xFFFF, the value tested at the end;
        // without it the font's default glyph would be reported and look like a hit.
        GetGlyphIndicesW(dc, &sa, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return glyph != 0xFFFF;
    };
    static const wchar_t* const kCandidates[] = {L"Iskoola Pota", L"Nirmala UI", L"Noto Sans Sinhala",
                                                 L"Noto Serif Sinhala"};
    if (hasSinhala(preferred)) return preferred;
    for (const wchar_t* face : kCandidates)
        if (hasSinhala(face)) return face;
    // With no suitable font installed the caller still gets a usable name, though the Sinhala
    // letters may be missing from it.
    return preferred;
}

void HideWithoutActivation(HWND window) {
    // The zeros for position and size are ignored because of the flags; only the visibility
    // changes, and neither the active window nor the stacking order is touched.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void CentreOnScreen(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // A window taller or wider than the work area (a small screen at a high
    // scaling) keeps its caption and top-left on the screen.
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        // The outer max decides when the window does not fit. For a height of 800 in a work area
        // from 0 to 728, the inner min gives at most -72 and the max lifts it to 0, so the bottom
        // hangs over and not the caption.
        x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
        y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height));
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadIconFile(const wchar_t* name, int width, int height) {
    HANDLE icon = LoadImageW(nullptr, name, IMAGE_ICON, width, height, LR_LOADFROMFILE);
    // ThrowPictureError never returns, so the handle below is not null. The icon is not a shared
    // one: the caller owns it and must destroy it.
    if (icon == nullptr) ThrowPictureError(name, "Icon image is not valid");
    return static_cast<HICON>(icon);
}

HBITMAP LoadBitmapFile(const wchar_t* name) {
    // Zero for both sizes, without LR_DEFAULTSIZE, keeps the size stored in the file, and
    // LR_CREATEDIBSECTION keeps its own colours instead of matching them to the display. The
    // caller has to delete the bitmap.
    HANDLE bitmap = LoadImageW(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (bitmap == nullptr) ThrowPictureError(name, "Bitmap image is not valid");
    return static_cast<HBITMAP>(bitmap);
}

HICON AppIcon(int size) {
    // LR_SHARED leaves the icon in the system's hands, so callers must not destroy it. The
    // system's standard application icon is taken when the program's own cannot be loaded.
    HANDLE icon = LoadImageW(AppInstance(), MAKEINTRESOURCEW(IDI_KELVANE), IMAGE_ICON, size, size, LR_SHARED);
    if (icon == nullptr) icon = LoadImageW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */, IMAGE_ICON, size,
                                           size, LR_SHARED);
    return static_cast<HICON>(icon);
}
