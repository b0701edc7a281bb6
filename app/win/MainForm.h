// The main window (TForm1, caption "Velkor v2.00"): the settings window with
// its option controls, the language file list, the shifter key display and
// the buttons; it also owns the tray icon. It only shows: the program's
// start-up and shut-down (app/win/Program.h) drive it.
//
// Its state is made with its window and kept on it; the functions below take
// the main window and do nothing when it is null.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/win/Application.h"

// What start-up hands the main window when it is made.
struct MainWindowSetup {
    // The own process, with the access that trimming its working set needs
    // (Hide trims it).
    HANDLE ownProcess = nullptr;
    // What runs when the Windows session ends while the program runs.
    std::function<void()> sessionEnd;
};

// Registers TForm1 and creates the window, still hidden, with its controls
// and the tray icon; null when it could not be made.
HWND CreateMainWindow(const MainWindowSetup& setup);
// The helper bar, once start-up has made it: turning "Smart typing" off ends
// its candidate list.
void SetMainWindowHelperBar(HWND mainWindow, HWND helperBar);
// The message loop, until the main window is closed.
void RunMessageLoop(HWND mainWindow);
// Removes the tray icon on a thread of its own (the shell may take its
// time); the thread's handle, or null when the icon went at once.
HANDLE BeginTrayIconRemoval(HWND mainWindow);
// The settings window's line that says where the user's files are kept.
void ShowUserFilesLine(HWND mainWindow, const std::u16string& text);
// The logo from the picture "si" (the program's icon when it cannot be read).
void LoadLogo(HWND mainWindow);

void ShowOptionStates(HWND mainWindow);
// Empties the working set of `process` (a handle with PROCESS_SET_QUOTA).
void TrimWorkingSet(HANDLE process);

// What the hook and start-up drive through the platform seam.
void SetTrayImage(HWND mainWindow, HICON icon);  // takes ownership of the icon; null: the program's own icon
void SetKeyDisplay(HWND mainWindow, const std::wstring& text);
