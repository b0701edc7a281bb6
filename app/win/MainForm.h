// The main window (TForm1, caption "Velkor v2.00"): the settings window with
// its option controls, the language file list, the shifter key display and
// the buttons; it also owns the tray icon. Start-up and shut-down
// (StartProgram, FormDestroy) live here too.
#pragma once

#include <windows.h>

#include <string>

#include "app/win/Application.h"

// A handle to the own process, for TrimWorkingSet only.
extern HANDLE OwnProcessHandle;

// Registers TForm1 and creates the window, still hidden, with its controls
// and the tray icon.
void CreateMainWindow();
// The start-up sequence. A step that fails is reported and start-up goes on
// with a fallback; false when nothing usable is left (no rules, no hook):
// the message has been shown and the program must end.
bool StartProgram();
// Shows the application window (the taskbar entry) and the main window in
// the centre of the screen.
void ShowMainWindow();
// The message loop, until the main window is closed.
void RunMessageLoop();
// FormDestroy: the hook's thread ends, the files it asked for and the
// settings (unless `save` is false: an ended start-up) are written, the tray
// icon goes. The windows are left to the end of the process, which must
// follow at once. Runs once.
void EndProgram(bool save = true);

void ShowOptionStates();
void TrimWorkingSet();

// What the hook and start-up drive through the platform seam.
void SetTrayImage(HICON icon);  // takes ownership of the icon; null: the program's own icon
void SetKeyDisplay(const std::wstring& text);
