#include "app/win/Helper.h"

#include <commctrl.h>

#include <algorithm>
#include <new>

#include "app/win/Application.h"
#include "app/win/TextRuns.h"
#include "app/win/HookThread.h"
#include "input/KeyboardHook.h"

namespace {

constexpr wchar_t kHelperClass[] = L"TForm2";
constexpr int kDesignedClientHeight = 28;
constexpr int kFontPixels = 21;
constexpr int kPictureMargin = 3;
constexpr BYTE kAlpha = 200;
constexpr UINT_PTR kLabelSubclass = 1;

// "Type anything" in Sinhala: what the label shows until the first suggestion.
const std::wstring kDesignedText =
    L"\u0D9A\u0DD4\u0DB8\u0D9A\u0DCA \u0DC4\u0DDD \u0DBA\u0DAD\u0DD4\u0DBB\u0DD4 "
    L"\u0DBD\u0DD2\u0DBA\u0DB1\u0DBA \u0D9A\u0DBB\u0DB1\u0DCA\u0DB1";
const wchar_t kLoadingText[] = L"Loading...please wait.";

const wchar_t kPickHint[] = L"Ctrl+1-6: pick    Backspace: edit";
constexpr int kCellGap = 18;
constexpr int kCellPad = 6;
constexpr COLORREF kBestBackground = RGB(214, 232, 255);
constexpr COLORREF kHintColour = RGB(96, 96, 96);

std::wstring CellText(std::size_t index, const std::wstring& word) {
    return std::to_wstring(index + 1) + L" " + word;
}

// The smallest letters the list goes down to (at 96 DPI), and the spacing
// once the keys are gone and the words still do not fit.
constexpr int kMinListFontPixels = 13;
constexpr int kTightCellGap = 6;
constexpr int kTightCellPad = 3;

void FreeFonts(TextFonts& fonts) {
    if (fonts.sinhala != nullptr && fonts.sinhala != fonts.latin) DeleteObject(fonts.sinhala);
    if (fonts.latin != nullptr) DeleteObject(fonts.latin);
    fonts = {};
}

// The bar's fonts with letters `pixels` high on the screen.
TextFonts MakeFonts(int pixels) {
    TextFonts fonts;
    fonts.latin = CreatePixelFont(L"Tahoma", pixels, 96);
    static const std::wstring sinhalaFace = SinhalaCapableFace(L"Tahoma");
    fonts.sinhala = sinhalaFace == L"Tahoma" ? fonts.latin : CreatePixelFont(sinhalaFace.c_str(), pixels, 96);
    return fonts;
}

// The work area of the monitor that holds the foreground window (the
// primary one when there is none).
RECT WorkArea() {
    HWND foreground = GetForegroundWindow();
    HMONITOR monitor = foreground != nullptr ? MonitorFromWindow(foreground, MONITOR_DEFAULTTOPRIMARY)
                                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return info.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Starts painting a window of the bar: the whole client area white, `r` its
// rectangle.
HDC BeginWhitePaint(HWND window, PAINTSTRUCT& ps, RECT& r) {
    HDC dc = BeginPaint(window, &ps);
    GetClientRect(window, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return dc;
}

// The bar's state, made with its window and kept on it (GWLP_USERDATA; the
// label's subclass has it as its reference data); deleted when the window goes.
struct HelperBar {
    HWND window = nullptr;
    HWND label = nullptr;        // edtList
    HBITMAP picture = nullptr;   // the image control x, only during the splash
    SIZE pictureSize{};
    TextFonts fonts;
    int clientHeight = 0;
    UINT dpi = 96;

    // Smart typing's candidate list, while the bar shows it.
    bool listMode = false;
    std::vector<std::wstring> words;
    std::vector<RECT> cells;  // where each shown word lies, in the label
    RECT hint{};              // where the keys are shown; empty when they do not fit

    // The list's letters when they are smaller than the bar's (see LayoutList),
    // and their height in pixels; 0 while the list uses the bar's own fonts.
    TextFonts smallFonts;
    int smallPixels = 0;
    // The fonts of the cells as laid out last.
    const TextFonts* cellFonts = &fonts;

    HelperBar() = default;
    HelperBar(const HelperBar&) = delete;
    HelperBar& operator=(const HelperBar&) = delete;
    ~HelperBar() {
        if (picture != nullptr) DeleteObject(picture);
        DeleteFonts();
    }

    const TextFonts& ListFonts(int pixels) {
        if (pixels >= Scale(kFontPixels, dpi)) return fonts;
        if (pixels != smallPixels) {
            DeleteListFonts();
            smallFonts = MakeFonts(pixels);
            smallPixels = pixels;
        }
        return smallFonts;
    }

    // Every word on one line of `width` pixels, whatever the screen and its
    // scaling: the keys at the right when there is room for them too; else the
    // words alone; then closer together; then in smaller letters, step by step
    // down to kMinListFontPixels. Only a list that does not fit even so loses its
    // last words (the best one is always there, cut at the edge if need be).
    void LayoutList(HDC dc, int width, int height) {
        cells.clear();
        hint = RECT{};
        cellFonts = &fonts;
        if (words.empty()) return;
        struct Try {
            int pixels, gap, pad;
            bool hint;
        };
        const int full = Scale(kFontPixels, dpi);
        const int smallest = Scale(kMinListFontPixels, dpi);
        std::vector<Try> tries{{full, Scale(kCellGap, dpi), Scale(kCellPad, dpi), true},
                               {full, Scale(kCellGap, dpi), Scale(kCellPad, dpi), false}};
        for (int pixels = full;; pixels = std::max(smallest, pixels * 9 / 10)) {
            tries.push_back({pixels, Scale(kTightCellGap, dpi), Scale(kTightCellPad, dpi), false});
            if (pixels == smallest) break;
        }

        std::vector<int> widths;
        int total = 0;
        for (const Try& t : tries) {
            const TextFonts& tryFonts = ListFonts(t.pixels);
            widths.clear();
            total = t.gap;
            for (std::size_t i = 0; i < words.size(); ++i) {
                widths.push_back(TextRunsWidth(dc, CellText(i, words[i]), tryFonts) + 2 * t.pad);
                total += widths.back() + t.gap;
            }
            const int hintWidth = t.hint ? TextRunsWidth(dc, kPickHint, tryFonts) : 0;
            if (t.hint) total += hintWidth + t.gap;
            const bool last = &t == &tries.back();
            if (total > width && !last) continue;
            // This one: all of it, or (the last try) as many words as fit.
            cellFonts = &tryFonts;
            int x = t.gap;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (i > 0 && x + widths[i] > width) break;
                cells.push_back(RECT{x, 0, x + widths[i], height});
                x += widths[i] + t.gap;
            }
            if (t.hint) hint = RECT{width - t.gap - hintWidth, 0, width - t.gap, height};
            return;
        }
    }

    void PaintList(HDC dc, const RECT& r) {
        LayoutList(dc, r.right - r.left, r.bottom - r.top);
        if (words.empty()) {
            // No candidates: the keys that pick them mean nothing; the designed text shows.
            RECT text = r;
            DrawTextRuns(dc, kDesignedText, fonts, text, DT_CENTER | DT_WORDBREAK);
            return;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            RECT cell = cells[i];
            if (i == 0) {
                HBRUSH best = CreateSolidBrush(kBestBackground);
                FillRect(dc, &cell, best);
                DeleteObject(best);
            }
            SetTextColor(dc, RGB(0, 0, 0));
            DrawTextRuns(dc, CellText(i, words[i]), *cellFonts, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (hint.right > hint.left) {
            SetTextColor(dc, kHintColour);
            DrawTextRuns(dc, kPickHint, fonts, hint, DT_VCENTER | DT_SINGLELINE);
        }
    }

    // A click on a word picks it; the keys go on to the application as before.
    void ClickList(POINT at) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (PtInRect(&cells[i], at)) {
                // The pick is the hook's thread's work: it owns the word. The
                // word shown goes with it, so that a list changed since picks
                // nothing the user did not see.
                RunOnHookThread([i, shown = std::u16string(words[i].begin(), words[i].end())] {
                    PickFromBar(i, shown);
                });
                return;
            }
        }
    }

    void DeleteListFonts() {
        FreeFonts(smallFonts);
        smallPixels = 0;
        cellFonts = &fonts;
    }

    void DeleteFonts() {
        DeleteListFonts();
        FreeFonts(fonts);
    }

    void CreateFonts(UINT fontDpi) {
        DeleteFonts();
        fonts = MakeFonts(Scale(kFontPixels, fontDpi));
    }

    std::wstring LabelText() const {
        const int length = GetWindowTextLengthW(label);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        GetWindowTextW(label, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

    int ClientWidth() const {
        RECT r{};
        GetClientRect(window, &r);
        return r.right - r.left;
    }

    // The label is as wide as the window and as high as its wrapped text.
    int LabelHeight() const {
        HDC dc = GetDC(label);
        // The list is one line: as high as the designed text.
        const int height = TextRunsHeight(dc, listMode ? kDesignedText : LabelText(), fonts, ClientWidth(),
                                          DT_CENTER | DT_WORDBREAK);
        ReleaseDC(label, dc);
        return height;
    }

    void SizeLabel() {
        SetWindowPos(label, nullptr, 0, 0, ClientWidth(), LabelHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(label, nullptr, TRUE);
    }

    // Across that work area, its bottom edge on the work area's. A bar moved to
    // a monitor of another scaling hears of it in WM_DPICHANGED.
    void Dock() {
        const RECT work = WorkArea();
        const RECT wanted{work.left, work.bottom - clientHeight, work.right, work.bottom};
        RECT now{};
        GetWindowRect(window, &now);
        if (EqualRect(&now, &wanted)) return;
        SetWindowPos(window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, clientHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void SetClientHeight(int height) {
        clientHeight = height;
        Dock();
    }
};

HelperBar* BarOf(HWND window) {
    return window != nullptr ? reinterpret_cast<HelperBar*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    HelperBar& bar = *reinterpret_cast<HelperBar*>(data);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            RECT r{};
            HDC dc = BeginWhitePaint(window, ps, r);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            if (bar.listMode) {
                bar.PaintList(dc, r);
            } else {
                DrawTextRuns(dc, bar.LabelText(), bar.fonts, r, DT_CENTER | DT_WORDBREAK);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_NCHITTEST:
            // The list's words take clicks; the plain label lets them through.
            if (bar.listMode) return HTCLIENT;
            return DefSubclassProc(window, message, wParam, lParam);
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            if (bar.listMode) {
                bar.ClickList(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
                return 0;
            }
            return DefSubclassProc(window, message, wParam, lParam);
        case WM_SETTEXT: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            bar.SizeLabel();
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, LabelProc, kLabelSubclass);
            return DefSubclassProc(window, message, wParam, lParam);
        default:
            return DefSubclassProc(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The bar's state is made with its window and goes with it.
        auto* made = new (std::nothrow) HelperBar;
        if (made == nullptr) return FALSE;
        made->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
    }
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            RECT r{};
            HDC dc = BeginWhitePaint(window, ps, r);
            if (bar->picture != nullptr) {
                // Centred, on the bottom edge with a small margin.
                HDC source = CreateCompatibleDC(dc);
                const HGDIOBJ old = SelectObject(source, bar->picture);
                const int x = (r.right - bar->pictureSize.cx) / 2;
                const int y = r.bottom - kPictureMargin - bar->pictureSize.cy;
                BitBlt(dc, x, y, bar->pictureSize.cx, bar->pictureSize.cy, source, 0, 0, SRCCOPY);
                SelectObject(source, old);
                DeleteDC(source);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SIZE:
            if (bar->label != nullptr) bar->SizeLabel();
            return 0;
        case WM_DPICHANGED: {
            const UINT newDpi = HIWORD(wParam);
            bar->CreateFonts(newDpi);
            SendMessageW(bar->label, WM_SETFONT, reinterpret_cast<WPARAM>(bar->fonts.latin), FALSE);
            bar->clientHeight = MulDiv(bar->clientHeight, static_cast<int>(newDpi), static_cast<int>(bar->dpi));
            bar->dpi = newDpi;
            bar->Dock();
            bar->SizeLabel();
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETWORKAREA) bar->Dock();
            return 0;
        case WM_DISPLAYCHANGE:
            bar->Dock();
            return 0;
        case WM_DESTROY:
            bar->label = nullptr;
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete bar;
            return DefWindowProcW(window, message, wParam, lParam);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND CreateHelperBar() {
    RegisterFormClass(kHelperClass, HelperProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), false);

    const UINT dpi = WindowDpi(nullptr);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kHelperClass,
                                  L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, Scale(462, dpi),
                                  Scale(kDesignedClientHeight, dpi), ApplicationWindow(), nullptr, AppInstance(),
                                  nullptr);
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return nullptr;
    SetLayeredWindowAttributes(window, 0, kAlpha, LWA_ALPHA);
    // The monitor's DPI may differ from the system's.
    bar->dpi = WindowDpi(window);
    bar->CreateFonts(bar->dpi);
    bar->clientHeight = Scale(kDesignedClientHeight, bar->dpi);
    bar->label = CreateWindowExW(0, L"Static", kDesignedText.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                                 0, 0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1)), AppInstance(),
                                 nullptr);
    SendMessageW(bar->label, WM_SETFONT, reinterpret_cast<WPARAM>(bar->fonts.latin), FALSE);
    SetWindowSubclass(bar->label, LabelProc, kLabelSubclass, reinterpret_cast<DWORD_PTR>(bar));
    bar->Dock();
    bar->SizeLabel();
    return window;
}

}  // namespace

HWND BeginHelperBarSplash() {
    HWND window = CreateHelperBar();
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return nullptr;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // The designed text is kept in kDesignedText for EndHelperBarSplash.
    SetWindowTextW(bar->label, kLoadingText);
    // Start-up keeps the thread busy: paint now so the splash is seen.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return window;
}

void EndHelperBarSplash(HWND window) {
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return;
    HBITMAP picture = nullptr;
    try {
        picture = LoadBitmapFile(L"mx");
    } catch (...) {
        // No picture: the bar ends the splash all the same.
        HideWithoutActivation(window);
        SetWindowTextW(bar->label, kDesignedText.c_str());
        throw;
    }
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    bar->picture = picture;
    bar->pictureSize = SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};

    bar->SetClientHeight(bar->pictureSize.cy + bar->LabelHeight());
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(500);
    HideWithoutActivation(window);
    SetWindowTextW(bar->label, kDesignedText.c_str());
    DeleteObject(bar->picture);
    bar->picture = nullptr;
    bar->SetClientHeight(bar->LabelHeight());
}

void SetHelperBarShown(HWND window, bool shown) {
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return;
    if (shown) {
        bar->Dock();
        ShowWindow(window, SW_SHOWNOACTIVATE);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        HideWithoutActivation(window);
    }
}

void SetHelperBarLabel(HWND window, const std::wstring& text) {
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return;
    bar->listMode = false;
    if (bar->label != nullptr) SetWindowTextW(bar->label, text.c_str());
}

void SetHelperBarList(HWND window, const std::vector<std::wstring>& words) {
    HelperBar* bar = BarOf(window);
    if (bar == nullptr) return;
    bar->listMode = true;
    bar->words = words;
    if (bar->label == nullptr) return;
    bar->Dock();
    // The label's text is the list in one line (what a screen reader or a
    // test reads); the bar stays one line high.
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i) text += (i ? L"  " : L"") + CellText(i, words[i]);
    SetWindowTextW(bar->label, text.c_str());
    InvalidateRect(bar->label, nullptr, TRUE);
}

void EndHelperBarList(HWND window) {
    HelperBar* bar = BarOf(window);
    if (bar == nullptr || !bar->listMode) return;
    bar->words.clear();
    bar->cells.clear();
    SetHelperBarLabel(window, kDesignedText);
}
