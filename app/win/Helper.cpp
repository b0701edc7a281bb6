#include "app/win/Helper.h"

#include <commctrl.h>

#include <algorithm>

#include "app/win/Application.h"
#include "app/win/TextRuns.h"
#include "app/win/HookThread.h"
#include "input/KeyboardHook.h"

// Global: HelperProc, a window procedure given only the handle, and the seam's bar calls share it.
HWND HelperBarWindow = nullptr;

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

// Global, each down to g_dpi: HelperProc and LabelProc paint, size and scale with them (no context of ours).
HWND g_label = nullptr;  // edtList
HBITMAP g_picture = nullptr;  // the image control x, only during the splash
SIZE g_pictureSize{};
TextFonts g_fonts;
int g_clientHeight = 0;
UINT g_dpi = 96;

// Smart typing's candidate list, while the bar shows it.
// Global, each down to g_hint: LabelProc paints the list and finds a click's word with them.
bool g_listMode = false;
std::vector<std::wstring> g_words;
std::vector<RECT> g_cells;  // where each shown word lies, in the label
RECT g_hint{};              // where the keys are shown; empty when they do not fit
const wchar_t kPickHint[] = L"Ctrl+1-6: pick    Backspace: edit";
constexpr int kCellGap = 18;
constexpr int kCellPad = 6;
constexpr COLORREF kBestBackground = RGB(214, 232, 255);
constexpr COLORREF kHintColour = RGB(96, 96, 96);

std::wstring CellText(std::size_t index, const std::wstring& word) {
    return std::to_wstring(index + 1) + L" " + word;
}

void DeleteListFonts();
TextFonts MakeFonts(int pixels);

// The list's letters when they are smaller than the bar's (see LayoutList),
// and their height in pixels; 0 while the list uses the bar's own fonts.
// Global, both: the list's layout, run from LabelProc's painting, keeps them from one paint to the next.
TextFonts g_smallFonts;
int g_smallPixels = 0;
// The fonts of the cells as laid out last.
// Global: set by the layout, read by LabelProc's painting.
const TextFonts* g_cellFonts = &g_fonts;
// The smallest letters the list goes down to (at 96 DPI), and the spacing
// once the keys are gone and the words still do not fit.
constexpr int kMinListFontPixels = 13;
constexpr int kTightCellGap = 6;
constexpr int kTightCellPad = 3;

const TextFonts& ListFonts(int pixels) {
    if (pixels >= Scale(kFontPixels, g_dpi)) return g_fonts;
    if (pixels != g_smallPixels) {
        DeleteListFonts();
        g_smallFonts = MakeFonts(pixels);
        g_smallPixels = pixels;
    }
    return g_smallFonts;
}

// Every word on one line of `width` pixels, whatever the screen and its
// scaling: the keys at the right when there is room for them too; else the
// words alone; then closer together; then in smaller letters, step by step
// down to kMinListFontPixels. Only a list that does not fit even so loses its
// last words (the best one is always there, cut at the edge if need be).
void LayoutList(HDC dc, int width, int height) {
    g_cells.clear();
    g_hint = RECT{};
    g_cellFonts = &g_fonts;
    if (g_words.empty()) return;
    struct Try {
        int pixels, gap, pad;
        bool hint;
    };
    const int full = Scale(kFontPixels, g_dpi);
    const int smallest = Scale(kMinListFontPixels, g_dpi);
    std::vector<Try> tries{{full, Scale(kCellGap, g_dpi), Scale(kCellPad, g_dpi), true},
                           {full, Scale(kCellGap, g_dpi), Scale(kCellPad, g_dpi), false}};
    for (int pixels = full;; pixels = std::max(smallest, pixels * 9 / 10)) {
        tries.push_back({pixels, Scale(kTightCellGap, g_dpi), Scale(kTightCellPad, g_dpi), false});
        if (pixels == smallest) break;
    }

    std::vector<int> widths;
    int total = 0;
    for (const Try& t : tries) {
        const TextFonts& fonts = ListFonts(t.pixels);
        widths.clear();
        total = t.gap;
        for (std::size_t i = 0; i < g_words.size(); ++i) {
            widths.push_back(TextRunsWidth(dc, CellText(i, g_words[i]), fonts) + 2 * t.pad);
            total += widths.back() + t.gap;
        }
        const int hintWidth = t.hint ? TextRunsWidth(dc, kPickHint, fonts) : 0;
        if (t.hint) total += hintWidth + t.gap;
        const bool last = &t == &tries.back();
        if (total > width && !last) continue;
        // This one: all of it, or (the last try) as many words as fit.
        g_cellFonts = &fonts;
        int x = t.gap;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (i > 0 && x + widths[i] > width) break;
            g_cells.push_back(RECT{x, 0, x + widths[i], height});
            x += widths[i] + t.gap;
        }
        if (t.hint) g_hint = RECT{width - t.gap - hintWidth, 0, width - t.gap, height};
        return;
    }
}

void PaintList(HDC dc, const RECT& r) {
    LayoutList(dc, r.right - r.left, r.bottom - r.top);
    if (g_words.empty()) {
        // No candidates: the keys that pick them mean nothing; the designed text shows.
        RECT text = r;
        DrawTextRuns(dc, kDesignedText, g_fonts, text, DT_CENTER | DT_WORDBREAK);
        return;
    }
    for (std::size_t i = 0; i < g_cells.size(); ++i) {
        RECT cell = g_cells[i];
        if (i == 0) {
            HBRUSH best = CreateSolidBrush(kBestBackground);
            FillRect(dc, &cell, best);
            DeleteObject(best);
        }
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextRuns(dc, CellText(i, g_words[i]), *g_cellFonts, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (g_hint.right > g_hint.left) {
        SetTextColor(dc, kHintColour);
        DrawTextRuns(dc, kPickHint, g_fonts, g_hint, DT_VCENTER | DT_SINGLELINE);
    }
}

// A click on a word picks it; the keys go on to the application as before.
void ClickList(POINT at) {
    for (std::size_t i = 0; i < g_cells.size(); ++i) {
        if (PtInRect(&g_cells[i], at)) {
            // The pick is the hook's thread's work: it owns the word. The
            // word shown goes with it, so that a list changed since picks
            // nothing the user did not see.
            RunOnHookThread([i, shown = std::u16string(g_words[i].begin(), g_words[i].end())] {
                PickFromBar(i, shown);
            });
            return;
        }
    }
}

void FreeFonts(TextFonts& fonts) {
    if (fonts.sinhala != nullptr && fonts.sinhala != fonts.latin) DeleteObject(fonts.sinhala);
    if (fonts.latin != nullptr) DeleteObject(fonts.latin);
    fonts = {};
}

void DeleteListFonts() {
    FreeFonts(g_smallFonts);
    g_smallPixels = 0;
    g_cellFonts = &g_fonts;
}

void DeleteFonts() {
    DeleteListFonts();
    FreeFonts(g_fonts);
}

// The bar's fonts with letters `pixels` high on the screen.
TextFonts MakeFonts(int pixels) {
    TextFonts fonts;
    fonts.latin = CreatePixelFont(L"Tahoma", pixels, 96);
    static const std::wstring sinhalaFace = SinhalaCapableFace(L"Tahoma");
    fonts.sinhala = sinhalaFace == L"Tahoma" ? fonts.latin : CreatePixelFont(sinhalaFace.c_str(), pixels, 96);
    return fonts;
}

void CreateFonts(UINT dpi) {
    DeleteFonts();
    g_fonts = MakeFonts(Scale(kFontPixels, dpi));
}

std::wstring LabelText() {
    const int length = GetWindowTextLengthW(g_label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(g_label, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int ClientWidth() {
    RECT r{};
    GetClientRect(HelperBarWindow, &r);
    return r.right - r.left;
}

// The label is as wide as the window and as high as its wrapped text.
int LabelHeight() {
    HDC dc = GetDC(g_label);
    // The list is one line: as high as the designed text.
    const int height = TextRunsHeight(dc, g_listMode ? kDesignedText : LabelText(), g_fonts, ClientWidth(),
                                      DT_CENTER | DT_WORDBREAK);
    ReleaseDC(g_label, dc);
    return height;
}

void SizeLabel() {
    SetWindowPos(g_label, nullptr, 0, 0, ClientWidth(), LabelHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(g_label, nullptr, TRUE);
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

// Across that work area, its bottom edge on the work area's. A bar moved to
// a monitor of another scaling hears of it in WM_DPICHANGED.
void Dock() {
    const RECT work = WorkArea();
    const RECT wanted{work.left, work.bottom - g_clientHeight, work.right, work.bottom};
    RECT now{};
    GetWindowRect(HelperBarWindow, &now);
    if (EqualRect(&now, &wanted)) return;
    SetWindowPos(HelperBarWindow, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, g_clientHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientHeight(int height) {
    g_clientHeight = height;
    Dock();
}

// Starts painting a window of the bar: the whole client area white, `r` its
// rectangle.
HDC BeginWhitePaint(HWND window, PAINTSTRUCT& ps, RECT& r) {
    HDC dc = BeginPaint(window, &ps);
    GetClientRect(window, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return dc;
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            RECT r{};
            HDC dc = BeginWhitePaint(window, ps, r);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            if (g_listMode) {
                PaintList(dc, r);
            } else {
                DrawTextRuns(dc, LabelText(), g_fonts, r, DT_CENTER | DT_WORDBREAK);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_NCHITTEST:
            // The list's words take clicks; the plain label lets them through.
            if (g_listMode) return HTCLIENT;
            return DefSubclassProc(window, message, wParam, lParam);
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            if (g_listMode) {
                ClickList(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
                return 0;
            }
            return DefSubclassProc(window, message, wParam, lParam);
        case WM_SETTEXT: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            SizeLabel();
            return result;
        }
        default:
            return DefSubclassProc(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            RECT r{};
            HDC dc = BeginWhitePaint(window, ps, r);
            if (g_picture != nullptr) {
                // Centred, on the bottom edge with a small margin.
                HDC source = CreateCompatibleDC(dc);
                const HGDIOBJ old = SelectObject(source, g_picture);
                const int x = (r.right - g_pictureSize.cx) / 2;
                const int y = r.bottom - kPictureMargin - g_pictureSize.cy;
                BitBlt(dc, x, y, g_pictureSize.cx, g_pictureSize.cy, source, 0, 0, SRCCOPY);
                SelectObject(source, old);
                DeleteDC(source);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SIZE:
            if (g_label != nullptr) SizeLabel();
            return 0;
        case WM_DPICHANGED: {
            const UINT newDpi = HIWORD(wParam);
            CreateFonts(newDpi);
            SendMessageW(g_label, WM_SETFONT, reinterpret_cast<WPARAM>(g_fonts.latin), FALSE);
            g_clientHeight = MulDiv(g_clientHeight, static_cast<int>(newDpi), static_cast<int>(g_dpi));
            g_dpi = newDpi;
            Dock();
            SizeLabel();
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETWORKAREA) Dock();
            return 0;
        case WM_DISPLAYCHANGE:
            Dock();
            return 0;
        case WM_DESTROY:
            if (g_picture != nullptr) DeleteObject(g_picture);
            g_picture = nullptr;
            g_label = nullptr;
            HelperBarWindow = nullptr;
            DeleteFonts();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void CreateHelperBar() {
    RegisterFormClass(kHelperClass, HelperProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), false);

    const UINT dpi = WindowDpi(nullptr);
    g_dpi = dpi;
    CreateFonts(dpi);
    g_clientHeight = Scale(kDesignedClientHeight, dpi);
    HelperBarWindow = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kHelperClass, L"",
                            WS_POPUP | WS_CLIPCHILDREN, 0, 0, Scale(462, dpi), g_clientHeight, ApplicationWindow,
                            nullptr, AppInstance, nullptr);
    if (HelperBarWindow == nullptr) return;
    SetLayeredWindowAttributes(HelperBarWindow, 0, kAlpha, LWA_ALPHA);
    const UINT actualDpi = WindowDpi(HelperBarWindow);
    if (actualDpi != dpi) {
        g_dpi = actualDpi;
        CreateFonts(actualDpi);
        g_clientHeight = Scale(kDesignedClientHeight, actualDpi);
    }
    g_label = CreateWindowExW(0, L"Static", kDesignedText.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0,
                              0, 0, 0, HelperBarWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1)), AppInstance, nullptr);
    SendMessageW(g_label, WM_SETFONT, reinterpret_cast<WPARAM>(g_fonts.latin), FALSE);
    SetWindowSubclass(g_label, LabelProc, kLabelSubclass, 0);
    Dock();
    SizeLabel();
}

}  // namespace

void BeginHelperBarSplash() {
    CreateHelperBar();
    if (HelperBarWindow == nullptr) return;
    ShowWindow(HelperBarWindow, SW_SHOWNOACTIVATE);
    // The designed text is kept in kDesignedText for EndHelperBarSplash.
    SetWindowTextW(g_label, kLoadingText);
    // Start-up keeps the thread busy: paint now so the splash is seen.
    RedrawWindow(HelperBarWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void EndHelperBarSplash() {
    if (HelperBarWindow == nullptr) return;
    HBITMAP picture = nullptr;
    try {
        picture = LoadBitmapFile(L"mx");
    } catch (...) {
        // No picture: the bar ends the splash all the same.
        HideWithoutActivation(HelperBarWindow);
        SetWindowTextW(g_label, kDesignedText.c_str());
        throw;
    }
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    g_picture = picture;
    g_pictureSize = SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};

    SetClientHeight(g_pictureSize.cy + LabelHeight());
    RedrawWindow(HelperBarWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(500);
    HideWithoutActivation(HelperBarWindow);
    SetWindowTextW(g_label, kDesignedText.c_str());
    DeleteObject(g_picture);
    g_picture = nullptr;
    SetClientHeight(LabelHeight());
}

void SetHelperBarShown(bool shown) {
    if (HelperBarWindow == nullptr) return;
    if (shown) {
        Dock();
        ShowWindow(HelperBarWindow, SW_SHOWNOACTIVATE);
        SetWindowPos(HelperBarWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        HideWithoutActivation(HelperBarWindow);
    }
}

void SetHelperBarLabel(const std::wstring& text) {
    g_listMode = false;
    if (g_label != nullptr) SetWindowTextW(g_label, text.c_str());
}

void SetHelperBarList(const std::vector<std::wstring>& words) {
    g_listMode = true;
    g_words = words;
    if (g_label == nullptr) return;
    Dock();
    // The label's text is the list in one line (what a screen reader or a
    // test reads); the bar stays one line high.
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i) text += (i ? L"  " : L"") + CellText(i, words[i]);
    SetWindowTextW(g_label, text.c_str());
    InvalidateRect(g_label, nullptr, TRUE);
}

void EndHelperBarList() {
    if (!g_listMode) return;
    g_words.clear();
    g_cells.clear();
    SetHelperBarLabel(kDesignedText);
}
