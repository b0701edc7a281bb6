#include "app/win/MainForm.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "input/Settings.h"
#include "app/portable/Shell.h"
#include "app/portable/SmartOptions.h"
#include "app/portable/Startup.h"
#include "app/win/Application.h"
#include "app/win/Credits.h"
#include "app/win/Helper.h"
#include "app/win/HookPosts.h"
#include "app/win/HookThread.h"
#include "app/win/TextRuns.h"
#include "app/win/resource.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/HookWatchdog.h"
#include "input/KeyboardHook.h"
#include "input/SmartTyping.h"
#include "platform/platform.h"

namespace {

constexpr wchar_t kMainClass[] = L"TForm1";
constexpr wchar_t kMainCaption[] = L"Velkor v2.00";
constexpr wchar_t kHookReadyClass[] = L"KelvaneHookReady";
// Without WS_VISIBLE the window is created hidden and waits for a call such as ShowSettingsWindow.
// It has no sizing frame, so the layout needs redoing only when the DPI changes.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 312;  // room for "Smart language switch" in the Options column
// The lowest control, the user files line, ends at 369 + 15 = 384, which leaves 6 pixels below it.
constexpr int kClientHeight = 390;
// Added on both sides to the window's client size and once to the position of each control, so the
// table's coordinates start inside it.
constexpr int kInnerBorder = 2;
constexpr int kFontPixels = 11;  // Tahoma 8 pt at 96 DPI
constexpr int kListItemHeight = 16;
// The option starts at 144 + 7 = 151 and so ends at 303, two pixels short of the group box's right
// edge at 144 + 161 = 305.
constexpr int kWideOptionWidth = 152;  // to the inner edge of "Options"
// Shares the window's message numbers with the job announcement, WM_APP + 40 in HookPosts.cpp.
// HandleHookReport sees messages before the switch does, so an equal number here would swallow the
// tray's clicks.
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayId = 1;

const wchar_t kSinhalaOptionCaption[] = L"Start with \u0DC3\u0DD2\u0D82\u0DC4\u0DBD on";

// Every control, in tab order; positions are those at 96 DPI relative to the
// window's client area inside its inner border (children of a group box are
// placed at the group box's position plus their own).
struct ControlDef {
    // Also the child window id: Control() finds the control by it, and WM_COMMAND, WM_DRAWITEM and
    // WM_NOTIFY name the control by it.
    int id;
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
    int x, y, width, height;
};

// WS_GROUP starts a new group and ends the one before. The engine's radio buttons depend on it:
// "SendInput API" opens a group, "Clipboard" lacks the style and joins it, and the "Options" box
// after them opens the next, so checking one engine clears just the other.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
// WS_CLIPSIBLINGS keeps a group box from painting over the controls that lie above it in the
// z-order.
constexpr DWORD kGroupBox = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_CLIPSIBLINGS | BS_GROUPBOX;
constexpr DWORD kCheckBox = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;

const ControlDef kControls[] = {
    {IDC_TURN_OFF_ON, L"Button", L"Turn Off", kButton, 0, 47, 8, 75, 25},
    {IDC_CREDITS, L"Button", L"Credits", kButton, 0, 173, 8, 50, 25},
    {IDC_LANGUAGE_FILE_GROUP, L"Button", L"Language File", kGroupBox, 0, 8, 39, 297, 136},
    {IDC_LANGUAGE_FILES, L"ListBox", L"",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS |
         LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
     WS_EX_CLIENTEDGE, 8 + 11, 39 + 19, 278, 86},
    {IDC_LANGUAGE_FILE_NOTE, L"Static",
     L"Select the language file you want to use, kelvane needs to be restarted inorder to apply this setting",
     WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 8 + 11, 39 + 104, 275, 29},
    {IDC_ENGINE_GROUP, L"Button", L"Output Engine", kGroupBox, 0, 8, 178, 130, 79},
    {IDC_SENDINPUT, L"Button", L"SendInput API", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0,
     8 + 12, 178 + 23, 89, 17},
    {IDC_CLIPBOARD, L"Button", L"Clipboard", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 8 + 12, 178 + 46, 81, 17},
    {IDC_OPTIONS_GROUP, L"Button", L"Options", kGroupBox, 0, 144, 178, 161, 187},
    {IDC_START_SINHALA, L"Button", kSinhalaOptionCaption, kCheckBox, 0, 144 + 7, 178 + 22, 113, 17},
    {IDC_START_MINIMIZED, L"Button", L"Start minimized", kCheckBox, 0, 144 + 7, 178 + 45, 97, 17},
    {IDC_HELPER, L"Button", L"Helper", kCheckBox, 0, 144 + 7, 178 + 68, 97, 17},
    {IDC_SMART_SWITCH, L"Button", L"Smart language switch", kCheckBox, 0, 144 + 7, 178 + 91, 150, 17},
    {IDC_SMART_TYPING, L"Button", L"Smart typing", kCheckBox, 0, 144 + 7, 178 + 114, 150, 17},
    {IDC_ERASE_ONLY_WHAT_CHANGES, L"Button", L"Erase only what changes", kCheckBox, 0, 144 + 7, 178 + 137, 150, 17},
    {IDC_START_WITH_WINDOWS, L"Button", L"Start with Windows", kCheckBox, 0, 144 + 7, 178 + 160, 150, 17},
    {IDC_HIDE, L"Button", L"Hide", kButton, 0, 266, 8, 39, 25},
    {IDC_SHIFTER_GROUP, L"Button", L"Language shifter key", kGroupBox, 0, 8, 263, 130, 49},
    {IDC_KEY_DISPLAY, L"Edit", L"0", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_READONLY | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE, 8 + 11, 263 + 22, 63, 21},
    {IDC_SET_SHIFTER, L"Button", L"Set", kButton, 0, 8 + 79, 263 + 21, 48, 23},
    {IDC_FORGET_WORDS, L"Button", L"Forget my words", kButton, 0, 8, 316, 130, 23},
    {IDC_HELP_BUTTON, L"Button", L"Help", kButton, 0, 128, 8, 39, 25},
    {IDC_LOGO, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 0, 8, 0, 33, 33},
    {IDC_USER_FILES, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 0, 8, 369, 297,
     15},
};

// Both character types are 16 bits wide on Windows, so the text is reinterpreted and not copied.
// The pointer is good only while `text` lives and is unchanged.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
std::u16string Text16(const std::wstring& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// The buffer has one place more than the text for the terminating null, which is cut off again:
// "Turn Off" reads 8 characters into a buffer of 9 and returns 8.
std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The outer size for a DPI: at 96 the client area is 312 + 4 by 390 + 4, that is 316 by 394, and
// WindowSizeForClient adds the frame and caption.
SIZE MainWindowSize(UINT dpi) {
    return WindowSizeForClient(Scale(kClientWidth + 2 * kInnerBorder, dpi), Scale(kClientHeight + 2 * kInnerBorder, dpi),
                               kStyle, kExStyle, dpi);
}

LRESULT CALLBACK KeyDisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data);

// The main window's state, made with the window and kept on it
// (GWLP_USERDATA; the key display's subclass has it as its reference data).
struct MainWindowState {
    // Set in WM_NCCREATE before the methods are used; Control() and the tray icon depend on it.
    HWND window = nullptr;
    // Read from the window at the start of WM_CREATE and replaced in WM_DPICHANGED. Fonts, layout
    // and owner drawing scale by it.
    UINT dpi = 96;
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    TextFonts optionFonts;     // Latin + Sinhala for the Sinhala option under Wine
    // True when the search for a face with Sinhala letters gave something other than Tahoma;
    // WM_NOTIFY then hands the option's painting to DrawSinhalaOption.
    bool drawSinhalaOption = false;
    // Fonts replaced by CreateFonts, deleted once Layout has handed the new
    // ones to the controls.
    std::vector<HFONT> oldFonts;
    HICON logo = nullptr;      // img
    HICON fileGlyph = nullptr; // the list's file-type glyph
    // Noted when the list is filled, so a picked name still means the file that was listed even if
    // the process changes its current directory later.
    std::wstring listDirectory;
    // The control that had the focus when the window was last deactivated; WM_ACTIVATE gives the
    // focus back to it.
    HWND lastFocus = nullptr;
    bool keyDisplayPressed = false;

    // Kept complete after the icon is added, because the same data adds it again when the shell
    // restarts.
    NOTIFYICONDATAW tray{};
    HICON trayIcon = nullptr;  // current image; null while the built-in one shows
    // Holds whether the last NIM_ADD succeeded. SetTrayImage chooses between changing the icon and
    // adding it by this flag.
    bool trayAdded = false;
    // The number is registered at run time, so it cannot be a case label and is compared before
    // the switch.
    UINT taskbarCreated = 0;

    // What start-up hands over: the process whose working set Hide trims,
    // what the end of the Windows session runs, and the helper bar whose
    // candidate list "Smart typing" turned off ends.
    HANDLE ownProcess = nullptr;
    std::function<void()> sessionEnd;
    // Null until SetMainWindowHelperBar is called; EndHelperBarList accepts null.
    HWND helperBar = nullptr;


    HWND Control(int id) { return GetDlgItem(window, id); }

    // The check boxes and radio buttons are of the automatic kind and change before they send
    // BN_CLICKED, so a click handler reads the new state here.
    bool Checked(int id) { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // ---- fonts and layout ----

    void CreateFonts() {
        // On the first call the handles are null and nothing is put aside. optionFonts.latin is
        // left out on purpose: it is the same handle as `font`, and listing it would delete that
        // font twice.
        for (HFONT font : {font, boldFont, optionFonts.sinhala})
            if (font != nullptr) oldFonts.push_back(font);
        font = CreatePixelFont(L"Tahoma", kFontPixels, dpi);
        boldFont = CreatePixelFont(L"Tahoma", kFontPixels, dpi, true);
        optionFonts = {};
        // The face is looked up once in the life of the process; a change of DPI only makes new
        // fonts from it.
        static const std::wstring sinhalaFace = SinhalaCapableFace(L"Tahoma");
        drawSinhalaOption = sinhalaFace != L"Tahoma";
        // The larger size is worked out in whole numbers from left to right: 11 * 12 / 10 is 132 /
        // 10 = 13 pixels before scaling. Dividing 12 by 10 first would give 1 and leave the size
        // at 11.
        if (drawSinhalaOption) {
            optionFonts.latin = font;
            // The Sinhala faces found there draw small at the UI size.
            optionFonts.sinhala = CreatePixelFont(sinhalaFace.c_str(), kFontPixels * 12 / 10, dpi);
        }
    }

    // Places the controls from the table at the current DPI and gives them the current fonts. It
    // does not look at the window's size, so it can run before the window itself is resized, as it
    // does in WM_DPICHANGED.
    void Layout() {
        const int border = kInnerBorder;
        for (const ControlDef& def : kControls) {
            HWND control = Control(def.id);
            // Drawn in two faces, the Sinhala option needs the column's full width.
            const int width = def.id == IDC_START_SINHALA && drawSinhalaOption ? kWideOptionWidth : def.width;
            SetWindowPos(control, nullptr, Scale(def.x + border, dpi), Scale(def.y + border, dpi),
                         Scale(width, dpi), Scale(def.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(def.id == IDC_HIDE ? boldFont : font),
                         TRUE);
        }
        // A list with items of fixed height asks for that height through WM_MEASUREITEM once,
        // while it is created. After a change of DPI the new height has to be sent to it.
        SendMessageW(Control(IDC_LANGUAGE_FILES), LB_SETITEMHEIGHT, 0, Scale(kListItemHeight, dpi));
        for (HFONT font : oldFonts) DeleteObject(font);
        oldFonts.clear();
    }

    // ---- the language file list ----

    // The "code*.txt" files of the current directory, read once.
    void FillFileList() {
        HWND list = Control(IDC_LANGUAGE_FILES);
        wchar_t directory[MAX_PATH * 4] = {};
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(std::size(directory)), directory);
        listDirectory.assign(directory, length);
        WIN32_FIND_DATAW found{};
        // The pattern has no path, so the search covers the current directory, the one just noted
        // in listDirectory. LanguageFilePicked joins the two again.
        HANDLE search = FindFirstFileW(L"code*.txt", &found);
        // With no matching file the list stays empty, and there is no search handle to close.
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            // A folder whose name fits the pattern is left out. LBS_SORT puts the names in order,
            // so an index in the list says nothing about the order in which files were found;
            // later reads go by the item's text.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    void DrawListItem(const DRAWITEMSTRUCT& item) {
        HDC dc = item.hDC;
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // An item number of -1 means the list is empty but has the focus. Then just the background
        // and the focus frame are drawn.
        if (item.itemID != static_cast<UINT>(-1)) {
            const int glyph = Scale(16, dpi);
            const int height = item.rcItem.bottom - item.rcItem.top;
            int x = item.rcItem.left + Scale(2, dpi);
            // Without a glyph its space stays empty, so the names still begin at 2 + 16 + 4 = 22
            // pixels at 96 DPI.
            if (fileGlyph != nullptr) {
                DrawIconEx(dc, x, item.rcItem.top + (height - glyph) / 2, fileGlyph, glyph, glyph, 0, nullptr,
                           DI_NORMAL);
            }
            x += glyph + Scale(4, dpi);
            // The list answers an error with -1, which the lines below treat as an empty name,
            // leaving a buffer of one character for the null.
            const int length = static_cast<int>(SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0));
            std::wstring name(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
            SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(name.data()));
            name.resize(static_cast<std::size_t>(length > 0 ? length : 0));
            RECT text = item.rcItem;
            text.left = x;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            // The list's own font is put back afterwards, so `font` does not stay selected in the
            // device context; a selected font cannot be deleted, and Layout deletes replaced
            // fonts.
            const HGDIOBJ old = SelectObject(dc, font);
            // DT_NOPREFIX shows an ampersand in a file name as it is instead of underlining the
            // next letter.
            DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            SelectObject(dc, old);
        }
        // DrawFocusRect inverts pixels, so it comes last, over the finished item. The fill at the
        // top wipes an earlier frame; drawing over that frame again would erase it.
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
    }

    void DrawLogo(const DRAWITEMSTRUCT& item) {
        // The background is painted even without a logo, so the control shows as plain window
        // colour until LoadLogo supplies one.
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
        if (logo == nullptr) return;
        // Stretched to fit, proportions kept (icons are square).
        const int width = item.rcItem.right - item.rcItem.left;
        const int height = item.rcItem.bottom - item.rcItem.top;
        // The shorter side decides the size and the rest is shared as margin: an area of 40 by 33
        // gives a 33-pixel icon placed (40 - 33) / 2 = 3 pixels from the left.
        const int side = width < height ? width : height;
        DrawIconEx(item.hDC, item.rcItem.left + (width - side) / 2, item.rcItem.top + (height - side) / 2, logo, side,
                   side, 0, nullptr, DI_NORMAL);
    }

    // The Sinhala option's caption under Wine, where the button's own drawing has
    // no Sinhala glyphs: the box and the caption drawn here.
    LRESULT DrawSinhalaOption(const NMCUSTOMDRAW& draw) {
        // The whole button is painted at the first stage; for other stages the button gets the
        // default answer.
        if (draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
        HDC dc = draw.hdc;
        HWND button = draw.hdr.hwndFrom;
        RECT r = draw.rc;
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        const int box = Scale(13, dpi);
        // The box is centred vertically: at 96 DPI a height of 17 and a box of 13 leave (17 - 13)
        // / 2 = 2 pixels above it. The bottom is filled in below, once the top is known.
        RECT boxRect{r.left, r.top + (r.bottom - r.top - box) / 2, r.left + box, 0};
        boxRect.bottom = boxRect.top + box;
        const LRESULT state = SendMessageW(button, BM_GETSTATE, 0, 0);
        UINT frame = DFCS_BUTTONCHECK;
        if (state & BST_CHECKED) frame |= DFCS_CHECKED;
        if (state & BST_PUSHED) frame |= DFCS_PUSHED;
        if (!IsWindowEnabled(button)) frame |= DFCS_INACTIVE;
        DrawFrameControl(dc, &boxRect, DFC_BUTTON, frame);

        const std::wstring caption = WindowText(button);
        RECT text = r;
        text.left = boxRect.right + Scale(3, dpi);
        // The rectangle is narrowed to the measured caption, and never past the button's edge,
        // because the focus frame below is built from it.
        text.right = text.left + TextRunsWidth(dc, caption, optionFonts);
        if (text.right > r.right) text.right = r.right;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextRuns(dc, caption, optionFonts, text, DT_SINGLELINE | DT_VCENTER);
        if (GetFocus() == button) {
            RECT focus = text;
            InflateRect(&focus, Scale(1, dpi), 0);
            DrawFocusRect(dc, &focus);
        }
        // Stops the button from drawing its own box and caption over what was just painted.
        return CDRF_SKIPDEFAULT;
    }

    // ---- the tray icon ----

    void AddTrayIcon() {
        // Called at creation, when the shell announces a new taskbar, and by SetTrayImage while no
        // icon is up. The image is chosen afresh here, so a re-created icon shows the current one.
        tray.hIcon = trayIcon != nullptr ? trayIcon : AppIcon(GetSystemMetrics(SM_CXSMICON));
        trayAdded = Shell_NotifyIconW(NIM_ADD, &tray) != FALSE;
    }

    void CreateTrayIcon() {
        tray.cbSize = sizeof tray;
        tray.hWnd = window;
        // The window and this number together identify the icon in later change and delete
        // requests.
        tray.uID = kTrayId;
        tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        // Mouse events on the icon arrive as this message, with the icon's number in wParam and
        // the mouse message in lParam. The tooltip copied below is cut to the size of szTip and
        // stays terminated.
        tray.uCallbackMessage = kTrayMessage;
        // The tooltip is the title as it stands when the window is created.
        lstrcpynW(tray.szTip, ApplicationTitle().c_str(), static_cast<int>(std::size(tray.szTip)));
        AddTrayIcon();
    }

    // Clearing the flag makes a second call do nothing, as when WM_DESTROY comes after the removal
    // thread has finished.
    void RemoveTrayIcon() {
        if (trayAdded) Shell_NotifyIconW(NIM_DELETE, &tray);
        trayAdded = false;
    }

    // ---- handlers ----

    // The "Start with Windows" box shows what the system holds.
    void ShowStartWithWindows() {
        // BM_SETCHECK sends no BN_CLICKED, so showing the state does not run the click handler and
        // change the system's setting.
        SendMessageW(Control(IDC_START_WITH_WINDOWS), BM_SETCHECK, StartsWithWindows() ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    void ShowSettingsWindow() {
        ShowStartWithWindows();
        ShowWindow(window, SW_SHOW);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // HideSettingsWindow minimizes the window before hiding it, so showing it is not enough;
        // SW_SHOWNORMAL also restores it from the minimized state.
        ShowWindow(window, SW_SHOWNORMAL);
        // Above every other window once, without staying on top.
        const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    }

    // The tray icon's right-click menu: the language, the settings window, Exit.
    void ShowTrayMenu() {
        HMENU menu = CreatePopupMenu();
        if (menu == nullptr) return;
        AppendMenuW(menu, MF_STRING, IDM_TRAY_SINHALA, L"Sinhala");
        AppendMenuW(menu, MF_STRING, IDM_TRAY_ENGLISH, L"English");
        // The check follows the language last reported to the windows, not the typing state
        // itself, which belongs to the hook's thread.
        CheckMenuRadioItem(menu, IDM_TRAY_SINHALA, IDM_TRAY_ENGLISH, ReportedSinhala() ? IDM_TRAY_SINHALA : IDM_TRAY_ENGLISH,
                           MF_BYCOMMAND);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (StartsWithWindows() ? MF_CHECKED : MF_UNCHECKED), IDM_TRAY_START_WITH_WINDOWS,
                    L"Start with Windows");
        AppendMenuW(menu, MF_STRING, IDM_TRAY_SETTINGS, L"Settings");
        AppendMenuW(menu, MF_STRING, IDM_TRAY_EXIT, L"Exit");
        SetMenuDefaultItem(menu, IDM_TRAY_SETTINGS, FALSE);

        POINT at{};
        GetCursorPos(&at);
        // The menu closes when the user clicks elsewhere only if its owner is in front.
        SetForegroundWindow(window);
        // TPM_RETURNCMD returns the chosen id here instead of sending WM_COMMAND, so these ids
        // need no case in OnCommand. Dismissing the menu returns 0 and falls to the default case.
        const UINT command = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window, nullptr));
        // The usual companion to a tray menu: an empty message posted to the owner makes it switch
        // tasks, without which the menu may close at once when next opened.
        PostMessageW(window, WM_NULL, 0, 0);
        DestroyMenu(menu);
        switch (command) {
            case IDM_TRAY_SINHALA:
            case IDM_TRAY_ENGLISH:
                RunOnHookThread([command] { options::ChooseLanguage(command == IDM_TRAY_SINHALA); });
                break;
            case IDM_TRAY_START_WITH_WINDOWS:
                RunHandler([] { SetStartWithWindows(!StartsWithWindows()); });
                // Read back from the system, so the box in the window agrees with it whether or
                // not the change took effect.
                ShowStartWithWindows();
                break;
            case IDM_TRAY_SETTINGS:
                RunHandler([this] { ShowSettingsWindow(); });
                break;
            case IDM_TRAY_EXIT:
                // Posted, so Exit takes the same way out as the window's close button.
                PostMessageW(window, WM_CLOSE, 0, 0);
                break;
            default:
                break;
        }
    }

    // The hooks are set and removed on their own thread; the caption follows.
    void TurnOffOnClicked() {
        // The caption doubles as the state of the switch: the job gets the present one and
        // TurnHooksOffOrOn returns the next. The caption is read here and written in a job sent
        // back, because the controls belong to the windows' thread. The job holds copies of the
        // handle and text and does not use this object.
        RunOnHookThread([window = window, caption = Text16(WindowText(Control(IDC_TURN_OFF_ON)))] {
            const std::u16string next = options::TurnHooksOffOrOn(caption);
            RunOnWindowThread([window, next] { SetWindowTextW(GetDlgItem(window, IDC_TURN_OFF_ON), Wide(next)); });
        });
    }

    void OpenDocumentation() {
        ShellExecuteW(window, L"open", reinterpret_cast<const wchar_t*>(DocumentationAddress), nullptr, nullptr,
                      SW_SHOWNORMAL);
    }

    void HideSettingsWindow() {
        // The order matters to ShowSettingsWindow, which undoes both steps. The working set is
        // trimmed last, after hiding has touched the window's memory.
        ShowWindow(window, SW_MINIMIZE);
        ShowWindow(window, SW_HIDE);
        TrimWorkingSet(ownProcess);
    }

    void LanguageFilePicked() {
        HWND list = Control(IDC_LANGUAGE_FILES);
        const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        // No item is selected, so there is no name to store.
        if (index == LB_ERR) return;
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length == LB_ERR) return;
        std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name.data()));
        name.resize(static_cast<std::size_t>(length));
        // The hook's thread owns the settings and stores the name (read at the
        // next start); a name that cannot be kept is said here, with a message.
        const std::u16string path = Text16(listDirectory + L"\\" + name);
        if (options::LanguageFileNameFits(path)) {
            RunOnHookThread([path] { options::ChooseLanguageFile(path); });
        } else {
            options::ChooseLanguageFile(path);
        }
    }

    void SmartTypingClicked() {
        // The bar's handle and the box's new state are read before the job is posted, so the
        // hook's thread touches neither the controls nor this object.
        RunOnHookThread([bar = helperBar, checked = Checked(IDC_SMART_TYPING)] {
            options::SetSmartTyping(checked);
            // After any list the hook handed to the bar before.
            if (!checked) RunOnWindowThread([bar] { EndHelperBarList(bar); });
        });
    }

    void ForgetWordsClicked() {
        // The message box runs a message loop of its own, so reports from the hook still reach
        // MainWindowProc while the question is open. Any answer but Yes leaves the words alone.
        if (MessageBoxW(window, L"Forget every word smart typing has learned from your choices?", L"Smart typing",
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
            RunOnHookThread(options::ForgetLearnedWords);
    }

    void OnCommand(int id, int code) {
        switch (id) {
            case IDC_TURN_OFF_ON:
                if (code == BN_CLICKED) RunHandler([this] { TurnOffOnClicked(); });
                break;
            case IDC_HELP_BUTTON:
                if (code == BN_CLICKED) RunHandler([this] { OpenDocumentation(); });
                break;
            case IDC_CREDITS:
                if (code == BN_CLICKED) RunHandler(ShowCredits);
                break;
            case IDC_HIDE:
                if (code == BN_CLICKED) RunHandler([this] { HideSettingsWindow(); });
                break;
            case IDC_SET_SHIFTER:
                if (code == BN_CLICKED)
                    RunOnHookThread([text = Text16(WindowText(Control(IDC_KEY_DISPLAY)))] { options::SetShifterKeyFromText(text); });
                break;
            case IDC_SENDINPUT:
                if (code == BN_CLICKED && Checked(IDC_SENDINPUT)) RunOnHookThread(options::ChooseSendInputEngine);
                break;
            case IDC_CLIPBOARD:
                if (code == BN_CLICKED && Checked(IDC_CLIPBOARD)) RunOnHookThread(options::ChooseClipboardEngine);
                break;
            case IDC_START_SINHALA:
                if (code == BN_CLICKED) RunOnHookThread([c = Checked(IDC_START_SINHALA)] { options::SetStartInSinhala(c); });
                break;
            case IDC_START_MINIMIZED:
                if (code == BN_CLICKED) RunOnHookThread([c = Checked(IDC_START_MINIMIZED)] { options::SetStartMinimized(c); });
                break;
            case IDC_HELPER:
                if (code == BN_CLICKED) RunOnHookThread([c = Checked(IDC_HELPER)] { options::SetHelperEnabled(c); });
                break;
            case IDC_SMART_SWITCH:
                if (code == BN_CLICKED) RunOnHookThread([c = Checked(IDC_SMART_SWITCH)] { options::SetSmartSwitch(c); });
                break;
            case IDC_LANGUAGE_FILES:
                if (code == LBN_SELCHANGE) RunHandler([this] { LanguageFilePicked(); });
                break;
            case IDC_SMART_TYPING:
                if (code == BN_CLICKED) RunHandler([this] { SmartTypingClicked(); });
                break;
            case IDC_ERASE_ONLY_WHAT_CHANGES:
                if (code == BN_CLICKED)
                    RunOnHookThread([c = Checked(IDC_ERASE_ONLY_WHAT_CHANGES)] { options::SetEraseOnlyWhatDiffers(c); });
                break;
            case IDC_FORGET_WORDS:
                if (code == BN_CLICKED) RunHandler([this] { ForgetWordsClicked(); });
                break;
            case IDC_START_WITH_WINDOWS:
                if (code == BN_CLICKED) {
                    RunHandler([this] { SetStartWithWindows(Checked(IDC_START_WITH_WINDOWS)); });
                    ShowStartWithWindows();
                }
                break;
            default:
                break;
        }
    }

    void CreateControls() {
        // Made before the controls, since Layout hands these fonts out at the end of this method.
        CreateFonts();
        for (const ControlDef& def : kControls) {
            // Created with no size or place; Layout sets both. For a child window the menu
            // argument carries its id.
            CreateWindowExW(def.exStyle, def.windowClass, def.text, def.style, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.id)), AppInstance(), nullptr);
        }
        // Group boxes lie under the controls they hold; they take no part in the
        // tab order, so moving them to the bottom leaves it as it is.
        for (int id : {IDC_LANGUAGE_FILE_GROUP, IDC_ENGINE_GROUP, IDC_OPTIONS_GROUP, IDC_SHIFTER_GROUP})
            SetWindowPos(Control(id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The subclass keeps a pointer to this state. That holds to the end because child windows
        // are destroyed before the parent gets WM_NCDESTROY, where the state is deleted.
        SetWindowSubclass(Control(IDC_KEY_DISPLAY), KeyDisplayProc, 1, reinterpret_cast<DWORD_PTR>(this));

        // SHGFI_USEFILEATTRIBUTES asks for the icon of the .txt type by name alone, so code.txt
        // need not exist. On failure fileGlyph stays null, which DrawListItem allows for.
        SHFILEINFOW info{};
        if (SHGetFileInfoW(L"code.txt", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                           SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
            fileGlyph = info.hIcon;
        Layout();
        FillFileList();
    }
};

// Null for a null window, before WM_NCCREATE has stored the state and after WM_NCDESTROY has
// cleared it, so callers test the result.
MainWindowState* StateOf(HWND window) {
    return window != nullptr ? reinterpret_cast<MainWindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

// xKey: a press and release of the left button inside it is a click.
LRESULT CALLBACK KeyDisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    MainWindowState& state = *reinterpret_cast<MainWindowState*>(data);
    switch (message) {
        case WM_LBUTTONDOWN:
            state.keyDisplayPressed = true;
            break;
        case WM_LBUTTONUP: {
            // Releasing the capture below clears the flag: read it first.
            const bool pressed = state.keyDisplayPressed;
            state.keyDisplayPressed = false;
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            RECT r{};
            GetClientRect(window, &r);
            // With the mouse captured, the button can be released outside the control, where
            // coordinates may be negative. The signed macros keep 3 pixels to the left as -3,
            // where LOWORD would give 65533.
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pressed && PtInRect(&r, at)) RunOnHookThread(xKeyClick);
            return result;
        }
        case WM_CAPTURECHANGED:
            // Another window took the capture, so the release that follows is no longer the end of
            // a click here.
            if (reinterpret_cast<HWND>(lParam) != window) state.keyDisplayPressed = false;
            break;
        case WM_NCDESTROY:
            // The subclass goes with its window. The message is still passed on below, so the
            // control can finish its own clean-up.
            RemoveWindowSubclass(window, KeyDisplayProc, 1);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// At the end the icon is removed on a thread of its own: the shell may take
// its time (under Wine without a window manager the tray's window hides when
// its last icon goes, about 2 s), and the request is on its way once sent.
DWORD WINAPI RemoveTrayIconThread(void* state) {
    // Works on the state directly from another thread, so the main window must not be destroyed
    // before this thread has ended.
    static_cast<MainWindowState*>(state)->RemoveTrayIcon();
    return 0;
}

// Messages pass three checks before the switch: state present, taskbar re-created, jobs queued.
// Messages that come before WM_NCCREATE find no state and go to the default procedure.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state is made with the window, from what CreateMainWindow hands over.
        const auto* setup =
            reinterpret_cast<const MainWindowSetup*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        auto* made = new (std::nothrow) MainWindowState;
        // FALSE makes CreateWindowExW fail, and CreateMainWindow then returns null. The
        // non-throwing `new` keeps an exception from passing through the system's call of this
        // procedure.
        if (made == nullptr) return FALSE;
        made->window = window;
        made->taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
        // Copied into the state, so the setup does not have to outlive the creation call.
        made->ownProcess = setup->ownProcess;
        made->sessionEnd = setup->sessionEnd;
        // There is no return after this: the message goes on to DefWindowProcW, which has to
        // handle WM_NCCREATE for the caption to be set and creation to continue.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
    }
    MainWindowState* state = StateOf(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // The test against zero matters when registration failed: WM_NULL is 0, and ShowTrayMenu posts
    // it, so each use of the menu would otherwise add the icon again.
    if (message == state->taskbarCreated && state->taskbarCreated != 0) {
        // The notification area was re-created (the shell restarted).
        state->AddTrayIcon();
        return 0;
    }
    if (HandleHookReport(message, wParam, lParam)) return 0;
    switch (message) {
        case WM_CREATE:
            // Must come before the controls: creating the list sends WM_MEASUREITEM at once, which
            // scales by this value, as do the fonts and the layout.
            state->dpi = WindowDpi(window);
            state->CreateControls();
            state->CreateTrayIcon();
            // Makes this thread the windows' thread and this window the target of jobs. Until then
            // OnWindowThread is true on any thread, so the hook's thread has to be started
            // afterwards.
            PostHookReportsTo(window);
            return 0;
        case WM_COMMAND:
            state->OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (state->drawSinhalaOption && header->idFrom == IDC_START_SINHALA && header->code == NM_CUSTOMDRAW)
                return state->DrawSinhalaOption(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
            break;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlID == IDC_LANGUAGE_FILES) {
                item->itemHeight = static_cast<UINT>(Scale(kListItemHeight, state->dpi));
                return TRUE;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == IDC_LANGUAGE_FILES) {
                state->DrawListItem(*item);
                return TRUE;
            }
            if (item->CtlID == IDC_LOGO) {
                state->DrawLogo(*item);
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
            // The key display is a read-only memo on the window colour.
            if (reinterpret_cast<HWND>(lParam) == state->Control(IDC_KEY_DISPLAY)) {
                // A read-only edit control asks for its colours as a static one does, and would
                // otherwise get the dialog grey. The brush belongs to the system and must not be
                // deleted.
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        case kTrayMessage:
            // Both actions wait for the button's release. The left button opens the settings
            // window and the right one the menu.
            if (wParam == kTrayId && LOWORD(lParam) == WM_LBUTTONUP) RunHandler([state] { state->ShowSettingsWindow(); });
            if (wParam == kTrayId && LOWORD(lParam) == WM_RBUTTONUP) state->ShowTrayMenu();
            return 0;
        case WM_ACTIVATE:
            // On the way out the focused control is remembered, and on the way in it gets the
            // focus back. Returning 0 skips the default handling, which would put the focus on the
            // window itself.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus)) state->lastFocus = focus;
            } else {
                // The first time, or when the remembered control is gone, the focus goes to the
                // first tab stop.
                HWND focus = state->lastFocus != nullptr && IsWindow(state->lastFocus)
                                 ? state->lastFocus
                                 : GetNextDlgTabItem(window, nullptr, FALSE);
                if (focus != nullptr) SetFocus(focus);
            }
            return 0;
        case WM_DPICHANGED: {
            // The order counts: the DPI feeds CreateFonts, and Layout then hands out the new fonts
            // and deletes the old ones. At 150 % scaling the value is 144.
            state->dpi = HIWORD(wParam);
            state->CreateFonts();
            state->Layout();
            // The system proposes a rectangle already sized for the new DPI; using it keeps the
            // window steady under the mouse while it is dragged between monitors.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // The default handling would destroy the window. Here it stays, with its state, after the
        // loop ends, so BeginTrayIconRemoval can still use it.
        case WM_CLOSE:
            // Closing the main window ends the program.
            PostQuitMessage(0);
            return 0;
        // A wParam of zero means the end of the session was called off, and then nothing is saved.
        case WM_ENDSESSION:
            // The session ends without the loop ending: save on the way out.
            if (wParam && state->sessionEnd) state->sessionEnd();
            return 0;
        case WM_DESTROY:
            state->RemoveTrayIcon();
            return 0;
        case WM_NCDESTROY:
            // Cleared before the state is deleted, so a later StateOf returns null and not a
            // dangling pointer.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete state;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void LoadLogo(HWND mainWindow) {
    MainWindowState* state = StateOf(mainWindow);
    if (state == nullptr) return;
    HICON logo = nullptr;
    try {
        logo = LoadIconFile(L"si", Scale(33, state->dpi), Scale(33, state->dpi));
    } catch (...) {
        // The program's own icon stands in.
        logo = CopyIcon(AppIcon(Scale(32, state->dpi)));
    }
    // The new handle belongs to this state either way, since the program's icon was duplicated
    // with CopyIcon. That is why the replaced one can be destroyed.
    if (state->logo != nullptr) DestroyIcon(state->logo);
    state->logo = logo;
    InvalidateRect(state->Control(IDC_LOGO), nullptr, TRUE);
}

HWND CreateMainWindow(const MainWindowSetup& setup) {
    RegisterFormClass(kMainClass, MainWindowProc, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), true);

    // There is no window yet to ask, so the first size uses the DPI that WindowDpi gives for none.
    const SIZE size = MainWindowSize(WindowDpi(nullptr));
    HWND window = CreateWindowExW(kExStyle, kMainClass, kMainCaption, kStyle, 0, 0, size.cx, size.cy,
                                  ApplicationWindow(), nullptr, AppInstance(), const_cast<MainWindowSetup*>(&setup));
    // Covers a failed creation too: a null window has no state, and the caller gets null.
    MainWindowState* state = StateOf(window);
    if (state == nullptr) return nullptr;
    // The monitor's DPI may differ from the system's.
    const SIZE actual = MainWindowSize(state->dpi);
    SetWindowPos(window, nullptr, 0, 0, actual.cx, actual.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
}

void SetMainWindowHelperBar(HWND mainWindow, HWND helperBar) {
    if (MainWindowState* state = StateOf(mainWindow)) state->helperBar = helperBar;
}

void RunMessageLoop(HWND mainWindow) {
    MSG message;
    // Ends on WM_QUIT, for which GetMessageW returns 0, and also on its error value -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, arrows and the like move between the controls of our windows.
        HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        // Keyboard navigation covers the main window and other top-level windows of this thread
        // marked WS_EX_CONTROLPARENT. When IsDialogMessageW returns true it has already handled
        // the message, and dispatching it again would process it twice.
        if (root != nullptr && (root == mainWindow || (GetWindowLongW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) &&
            GetWindowThreadProcessId(root, nullptr) == GetCurrentThreadId() && IsDialogMessageW(root, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HANDLE BeginTrayIconRemoval(HWND mainWindow) {
    MainWindowState* state = StateOf(mainWindow);
    if (state == nullptr) return nullptr;
    // The returned handle lets the caller wait for the removal, and it is the caller's to close.
    // The window, and with it the state, must last until the thread has ended.
    HANDLE removal = CreateThread(nullptr, 0, RemoveTrayIconThread, state, 0, nullptr);
    // Without a thread the icon is removed here and now, and null tells the caller there is
    // nothing to wait for.
    if (removal == nullptr) state->RemoveTrayIcon();
    return removal;
}

void ShowOptionStates(HWND mainWindow) {
    MainWindowState* state = StateOf(mainWindow);
    if (state == nullptr) return;
    const options::ControlStates states = options::ControlStatesFromSettings();
    const auto set = [state](int id, bool checked) {
        SendMessageW(state->Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    };
    set(IDC_SENDINPUT, states.sendInput);
    set(IDC_CLIPBOARD, states.clipboard);
    set(IDC_START_SINHALA, states.startInSinhala);
    set(IDC_HELPER, states.helper);
    set(IDC_START_MINIMIZED, states.startMinimized);
    set(IDC_SMART_SWITCH, states.smartSwitch);
    set(IDC_SMART_TYPING, states.smartTyping);
    set(IDC_ERASE_ONLY_WHAT_CHANGES, states.eraseOnlyWhatDiffers);
    state->ShowStartWithWindows();
}

void ShowUserFilesLine(HWND mainWindow, const std::u16string& text) {
    if (mainWindow != nullptr) SetWindowTextW(GetDlgItem(mainWindow, IDC_USER_FILES), Wide(text));
}

void TrimWorkingSet(HANDLE process) {
    using EmptyWorkingSetFn = BOOL(WINAPI*)(HANDLE);
    // Resolved on first use: kernel32's entry point, or the process-status
    // library from the system directory only (never the current directory).
    static const EmptyWorkingSetFn emptyWorkingSet = []() -> EmptyWorkingSetFn {
        HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        FARPROC entry = kernel32 != nullptr ? GetProcAddress(kernel32, "K32EmptyWorkingSet") : nullptr;
        if (entry == nullptr) {
            // The library is not released, because the function pointer is kept for the life of
            // the process.
            HMODULE psapi = LoadLibraryExW(L"psapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            entry = psapi != nullptr ? GetProcAddress(psapi, "EmptyWorkingSet") : nullptr;
        }
        return reinterpret_cast<EmptyWorkingSetFn>(reinterpret_cast<void*>(entry));
    }();
    // With neither entry point found, or a null process, nothing is trimmed and nothing is
    // reported.
    if (emptyWorkingSet != nullptr && process != nullptr) emptyWorkingSet(process);
}

// Takes ownership of `icon`; null brings back the program's own icon.
void SetTrayImage(HWND mainWindow, HICON icon) {
    MainWindowState* state = StateOf(mainWindow);
    if (state == nullptr) {
        // The icon was handed over, so it is destroyed even when there is no window to show it.
        if (icon != nullptr) DestroyIcon(icon);
        return;
    }
    HICON old = state->trayIcon;
    state->trayIcon = icon;
    state->tray.hIcon = icon != nullptr ? icon : AppIcon(GetSystemMetrics(SM_CXSMICON));
    if (state->trayAdded) {
        // The change goes out on a copy with only the icon flag, so the stored data keeps its
        // message and tooltip flags for adding the icon again.
        NOTIFYICONDATAW change = state->tray;
        change.uFlags = NIF_ICON;
        Shell_NotifyIconW(NIM_MODIFY, &change);
    } else {
        // The earlier attempt to add the icon failed or it was removed, so a new image is also
        // another try at adding it.
        state->AddTrayIcon();
    }
    // Destroyed last, after the shell has been given the new image.
    if (old != nullptr) DestroyIcon(old);
}

void SetKeyDisplay(HWND mainWindow, const std::wstring& text) {
    if (mainWindow != nullptr) SetWindowTextW(GetDlgItem(mainWindow, IDC_KEY_DISPLAY), text.c_str());
}
