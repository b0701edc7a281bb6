#include "app/win/Application.h"

#include <algorithm>

#include <string>

#include "app/win/resource.h"
#include "base/Errors.h"
#include "base/Utf8.h"
#include "platform/win32/SystemMessage.h"

// Global: window procedures (CreditsProc) and the hook thread's start routine load resources with it.
HINSTANCE AppInstance = nullptr;
// Global: the owner of the message boxes that jobs run by the main window procedure show.
HWND ApplicationWindow = nullptr;

namespace {

// Global: the caption of those boxes (ReportErrorText), shown from jobs that carry no context.
std::wstring g_title;

constexpr wchar_t kApplicationClass[] = L"TApplication";

std::string Utf8Of(const std::wstring& text) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// A file that cannot be used as a picture: missing (with the system's reason)
// or present but of the wrong kind.
[[noreturn]] void ThrowPictureError(const wchar_t* name, const char* invalidText) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        throw EInOutError("Cannot open file \"" + Utf8Of(name) + "\": " + platform::SystemMessage(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw EInOutError("Cannot open file \"" + Utf8Of(name) + "\": it is a directory");
    throw EInOutError(invalidText);
}

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // "Close window" on the taskbar entry closes the main window.
            if (MainWindow != nullptr) PostMessageW(MainWindow, WM_CLOSE, 0, 0);
            return 0;
        case WM_ACTIVATE:
            // The taskbar entry activates the application window; hand the
            // activation on to the main window when it is shown.
            if (LOWORD(wParam) != WA_INACTIVE && MainWindow != nullptr && IsWindowVisible(MainWindow) && !IsIconic(window)) {
                SetActiveWindow(MainWindow);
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
    static HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

bool RegisterFormClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, bool withIcon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = AppInstance;
    if (withIcon) {
        wc.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
        wc.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
    }
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void CreateApplicationWindow() {
    RegisterFormClass(kApplicationClass, ApplicationWindowProc, nullptr, true);

    g_title = DefaultApplicationTitle();
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    ApplicationWindow = CreateWindowExW(0, kApplicationClass, g_title.c_str(),
                                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                                        0, 0, nullptr, nullptr, AppInstance, nullptr);
}

const std::wstring& ApplicationTitle() { return g_title; }

void SetApplicationTitle(const std::wstring& title) {
    g_title = title;
    if (ApplicationWindow != nullptr) SetWindowTextW(ApplicationWindow, g_title.c_str());
}

std::wstring DefaultApplicationTitle() {
    wchar_t path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring name(path, length);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

void ReportErrorText(std::wstring message) {
    if (message.empty() || message.back() != L'.') message += L'.';
    MessageBoxW(ApplicationWindow, message.c_str(), g_title.c_str(), MB_OK | MB_ICONSTOP);
}

void ReportError(const std::exception& error) {
    const std::u16string text = Utf8ToUtf16(error.what());
    ReportErrorText(std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

UINT WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Entry<GetDpiForWindowFn>("GetDpiForWindow");
    if (window != nullptr && getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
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
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HFONT CreatePixelFont(const wchar_t* face, int pixels96, UINT dpi, bool bold) {
    LOGFONTW font{};
    font.lfHeight = -Scale(pixels96, dpi);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

bool RunningOnWine() {
    static const bool wine = [] {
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
        GetGlyphIndicesW(dc, &sa, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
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
    return preferred;
}

void HideWithoutActivation(HWND window) {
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
        x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
        y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height));
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadIconFile(const wchar_t* name, int width, int height) {
    HANDLE icon = LoadImageW(nullptr, name, IMAGE_ICON, width, height, LR_LOADFROMFILE);
    if (icon == nullptr) ThrowPictureError(name, "Icon image is not valid");
    return static_cast<HICON>(icon);
}

HBITMAP LoadBitmapFile(const wchar_t* name) {
    HANDLE bitmap = LoadImageW(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (bitmap == nullptr) ThrowPictureError(name, "Bitmap image is not valid");
    return static_cast<HBITMAP>(bitmap);
}

HICON AppIcon(int size) {
    HANDLE icon = LoadImageW(AppInstance, MAKEINTRESOURCEW(IDI_KELVANE), IMAGE_ICON, size, size, LR_SHARED);
    if (icon == nullptr) icon = LoadImageW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */, IMAGE_ICON, size,
                                           size, LR_SHARED);
    return static_cast<HICON>(icon);
}
