// The main window (TForm1, caption "Velkor v2.00"): the settings window with
// its option controls, the language file list, the shifter key display and
// the buttons; it also owns the tray icon. It only shows: the program's
// start-up and shut-down (app/win/Program.h) drive it.
#pragma once

#include <windows.h>

#include <string>

#include "app/win/Application.h"

// A handle to the own process, for TrimWorkingSet only.
extern HANDLE OwnProcessHandle;

// Registers TForm1 and creates the window, still hidden, with its controls
// and the tray icon.
void CreateMainWindow();
// The message loop, until the main window is closed.
void RunMessageLoop();
// Removes the tray icon on a thread of its own (the shell may take its
// time); the thread's handle, or null when the icon went at once.
HANDLE BeginTrayIconRemoval();
// What runs when the Windows session ends while the program runs.
void SetSessionEndHandler(void (*handler)());
// The settings window's line that says where the user's files are kept.
void ShowUserFilesLine(const std::u16string& text);
// The logo from the picture "si" (the program's icon when it cannot be read).
void LoadLogo();

void ShowOptionStates();
void TrimWorkingSet();

// What the hook and start-up drive through the platform seam.
void SetTrayImage(HICON icon);  // takes ownership of the icon; null: the program's own icon
void SetKeyDisplay(const std::wstring& text);
