/*
 * Shows a fixed text in a read-only edit control that fills a captioned, topmost popup.
 * ShowCredits registers the window class, creates the window hidden, corrects its size for the DPI
 * it ended up with, centres it and then shows it. During creation CreditsProc allocates a state
 * object and hangs it on the window through GWLP_USERDATA; later messages find it there, and
 * WM_NCDESTROY frees it. Layout and ApplyFont both work on that state and need its memo and DPI
 * set first.
 */
#include "app/win/Credits.h"

#include <string>

#include "app/win/Application.h"
#include "app/win/resource.h"

namespace {

constexpr wchar_t kCreditsClass[] = L"TForm3";
// Client area at 96 DPI, without caption and borders. At 144 DPI, Scale turns 615 by 319 into 923
// by 479.
constexpr int kClientWidth = 615;
constexpr int kClientHeight = 319;
constexpr int kMargin = 8;
constexpr int kFontPixels = 13;
// Without WS_VISIBLE the window stays hidden until ShowWindow, so its resizing and centring are
// not seen. Both style sets must also go to WindowSizeForClient, or the client area comes out at
// another size than asked for.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

// The empty lines separate the paragraphs.
const wchar_t* const kLines[] = {
    L"Velkor version 2.00(2009 Dec stable)",
    L"by the kelvane developers (the kelvane project)",
    L"https://kelvane.example.org/",
    L"Copyright (C) 2009 the kelvane developers. All rights reserved.",
    L"",
    L"kelvane is free to use. You may copy it and give it to others,",
    L"provided that you pass it on unchanged and complete, with its data",
    L"files, and that you ask no payment for it.",
    L"You may not sell it, bundle it with a product that is sold, or",
    L"publish it under another name.",
    L"The rules in code.txt may be changed for your own use; please keep",
    L"the original file with every copy that you give away.",
    L"",
    L"These terms cover the program. The data files that come with it",
    L"keep their own licences: the word list sinhala.lex is made from",
    L"data under the GNU GPL (version 3 or later), the Mozilla Public",
    L"License, the Apache License 2.0 and others. The folder licenses",
    L"beside kelvane.exe holds them, with the source of each part.",
    L"",
    L"kelvane is provided as it is, without any warranty. Its authors are",
    L"not liable for any damage or loss of data that comes from its use.",
    L"It watches the keyboard only to turn romanized Sinhala into Sinhala",
    L"letters; no key that you type is recorded or sent anywhere.",
    L"With smart typing, the words that you pick on the candidate bar are",
    L"kept in userwords.txt on this computer, each with the letters you",
    L"typed for it, so that it comes first the next time; nothing else",
    L"that you type is kept. \"Forget my words\" deletes the file.",
    L"",
    L"The text it writes is Unicode Sinhala and can be read on any",
    L"computer that has a Unicode Sinhala font.",
    L"",
    L"Please do not download kelvane from file-sharing sites: it can be",
    L"downloaded freely from any of these mirrors:",
    L"",
    L"https://kelvane.example.org/download/",
    L"https://mirror1.kelvane.example.org/download/",
    L"https://mirror2.kelvane.example.org/download/",
    L"",
    L"Please report any misuse of kelvane, and the bugs you find, to",
    L"bugs@kelvane.example.org",
};

// One per window, owned by it. The font belongs to this state and is deleted with it, while the
// memo is a child that Windows destroys along with its parent.
struct CreditsWindow {
    HWND memo = nullptr;
    HFONT font = nullptr;
    UINT dpi = 96;
};

// Null until WM_CREATE has stored the pointer, because messages such as WM_NCCREATE arrive
// earlier.
CreditsWindow* Data(HWND window) { return reinterpret_cast<CreditsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// A 615 by 319 client area at 96 DPI gives a memo at (8, 8) of 599 by 303.
void Layout(HWND window, CreditsWindow* data) {
    RECT r{};
    GetClientRect(window, &r);
    const int margin = Scale(kMargin, data->dpi);
    // Anchored to all four sides.
    SetWindowPos(data->memo, nullptr, margin, margin, r.right - 2 * margin, r.bottom - 2 * margin,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The edit control uses the font handle it is given and makes no copy, so the old font may be
// deleted only after WM_SETFONT has put the new one in place.
void ApplyFont(CreditsWindow* data) {
    HFONT old = data->font;
    data->font = CreatePixelFont(L"Courier New", kFontPixels, data->dpi);
    SendMessageW(data->memo, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), TRUE);
    if (old != nullptr) DeleteObject(old);
}

LRESULT CALLBACK CreditsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CreditsWindow* data = Data(window);
    switch (message) {
        case WM_CREATE: {
            data = new CreditsWindow;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
            data->dpi = WindowDpi(window);
            std::wstring text;
            for (const wchar_t* line : kLines) {
                // Compares pointers, not text: only the first entry matches, so the break goes
                // between lines and not before the first. An edit control needs the CR LF pair to
                // start a new line.
                if (line != kLines[0]) text += L"\r\n";
                text += line;
            }
            // Created with no size; Layout gives it one below. Without ES_AUTOHSCROLL, text too
            // long for the width wraps.
            data->memo = CreateWindowExW(
                WS_EX_CLIENTEDGE, L"Edit", text.c_str(),
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
                0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CREDITS_TEXT)), AppInstance(), nullptr);
            ApplyFont(data);
            Layout(window, data);
            return 0;
        }
        case WM_SIZE:
            // WM_SIZE may come before the memo exists.
            if (data != nullptr && data->memo != nullptr) Layout(window, data);
            return 0;
        case WM_CTLCOLORSTATIC:
            // The read-only memo: black text on the button face.
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            // The brush fills the area around the text, so it must match the text background set
            // above. It belongs to the system and must not be deleted.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DPICHANGED: {
            // Stored before SetWindowPos, which sends WM_SIZE from within the call when the size
            // changes: Layout then already uses the new margin, for example 10 instead of 8 at 120
            // DPI.
            data->dpi = HIWORD(wParam);
            ApplyFont(data);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // Closing only hides; the window goes with the application window.
            ShowWindow(window, SW_HIDE);
            // Passing WM_CLOSE on to DefWindowProcW would destroy the window.
            return 0;
        // The child windows are already gone at this point, so the memo no longer uses the font.
        case WM_NCDESTROY:
            if (data != nullptr) {
                if (data->font != nullptr) DeleteObject(data->font);
                delete data;
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void ShowCredits() {
    if (!RegisterFormClass(kCreditsClass, CreditsProc,
                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), true))
        return;
    const UINT dpi = WindowDpi(nullptr);
    const SIZE size = WindowSizeForClient(Scale(kClientWidth, dpi), Scale(kClientHeight, dpi), kStyle, kExStyle, dpi);
    HWND window = CreateWindowExW(kExStyle, kCreditsClass, L"Credits", kStyle, 0, 0, size.cx, size.cy,
                                  ApplicationWindow(), nullptr, AppInstance(), nullptr);
    if (window == nullptr) return;
    const UINT actualDpi = WindowDpi(window);
    // The window's own DPI is known only once it exists, so it was first sized for the system DPI.
    if (actualDpi != dpi) {
        const SIZE scaled = WindowSizeForClient(Scale(kClientWidth, actualDpi), Scale(kClientHeight, actualDpi),
                                                kStyle, kExStyle, actualDpi);
        // Must come before centring, which depends on the final size; the position is left alone
        // here.
        SetWindowPos(window, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CentreOnScreen(window);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    BringWindowToTop(window);
}
