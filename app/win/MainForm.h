// The main window (TForm1, caption "Velkor v2.00"): the settings window with
// its option controls, the language file list, the shifter key display and
// the buttons; it also owns the tray icon. Start-up and shut-down
// (FormCreate, FormDestroy) live here too.
#pragma once

#include <windows.h>

#include <string>

extern HWND Form1;
// A handle to the own process, for TrimWorkingSet only.
extern HANDLE OwnProcessHandle;

// Registers TForm1 and creates the window, still hidden, with its controls
// and the tray icon.
void CreateMainForm();
// The start-up sequence. A step that fails is reported and start-up goes on
// with a fallback; false when nothing usable is left (no rules, no hook):
// the message has been shown and the program must end.
bool FormCreate();
// Shows the application window (the taskbar entry) and the main window in
// the centre of the screen.
void ShowMainForm();
// The message loop, until the main window is closed.
void RunMessageLoop();
// FormDestroy (without saving the settings when `save` is false: an ended
// start-up), then the window and the tray icon go. Runs once.
void DestroyMainForm(bool save = true);

void LoadSettingsGUI();
void TrimWorkingSet();

// What the hook and start-up drive through the platform seam.
void SetTrayImage(HICON icon);  // takes ownership of the icon; null: the program's own icon
void SetKeyDisplay(const std::wstring& text);
