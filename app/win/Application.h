// The application object of the Windows program: the invisible application
// window that owns every form and carries the taskbar entry and the title,
// the error box for failures of start-up steps and event handlers, and the
// small Win32 helpers the forms share (DPI scaling, fonts, icon files).
#pragma once

#include <windows.h>

#include <exception>
#include <string>

// The program file's module.
HINSTANCE AppInstance();
// Zero-size top-level window; owner of the main window, the helper bar and
// every credits window, and of the error boxes. Null before it is created.
HWND ApplicationWindow();

// Creates the (still hidden) application window with the default title.
void CreateApplicationWindow();
void DestroyApplicationWindow();
// The main window (the settings window), once created: the application
// window closes it when the taskbar entry is closed, and activates it.
void SetApplicationMainWindow(HWND mainWindow);
// The title: the application window's caption and the error boxes' caption
// (the default title while there is no application window).
std::wstring ApplicationTitle();
void SetApplicationTitle(const std::wstring& title);
// The program file's name without directory, cut at its first full stop,
// every letter after the first in lower case.
std::wstring DefaultApplicationTitle();

// The stop box for an error that ended a start-up step or an event handler:
// the title as caption, the message with a full stop added if it lacks one.
void ReportError(const std::exception& error);
void ReportErrorText(std::wstring message);

// Runs an event handler; an error ends the handler and is reported.
template <typename Handler>
void RunHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportErrorText(L"Unknown error");
    }
}

// Registers a window class of the program. With `withIcon` its windows show
// the program's icon; `background` may be null (the window paints itself).
// True when the class exists afterwards.
bool RegisterFormClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, bool withIcon);

// ---- DPI ----
// The layout figures are those at 96 dots per inch.
UINT WindowDpi(HWND window);   // the window's DPI (system DPI for null)
inline int Scale(int value96, UINT dpi) { return MulDiv(value96, static_cast<int>(dpi), 96); }
// The outer size of a window with that client size, for that DPI.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
// A font of that face whose characters are `pixels96` pixels high at 96 DPI.
HFONT CreatePixelFont(const wchar_t* face, int pixels96, UINT dpi, bool bold = false);
// Under Wine "Tahoma" has no Sinhala glyphs and no fallback for text drawn
// with GDI: there the first installed face that has them is used instead.
// On Windows the preferred face is kept (the system falls back by itself).
std::wstring SinhalaCapableFace(const wchar_t* preferred);
bool RunningOnWine();

// Hides a window without activating another: a window of ours that never
// takes the focus must not move it when it goes either.
void HideWithoutActivation(HWND window);

// Centres a top-level window on the primary screen.
void CentreOnScreen(HWND window);

// ---- files of the current directory ----
// Icon / bitmap file by bare name. Throw EInOutError when the file is
// missing or holds no icon / bitmap.
HICON LoadIconFile(const wchar_t* name, int width, int height);
HBITMAP LoadBitmapFile(const wchar_t* name);

// The program's built-in application icon at that size.
HICON AppIcon(int size);
