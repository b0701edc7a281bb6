// The keyboard hook's reports, posted to the main window. The hook procedure
// only posts a message and returns; the main window's procedure does the
// window work (tray icon, helper bar, key display) once the key has gone on.
#pragma once

#include <windows.h>

// Registers the posting implementation with the hook; reports go to `target`.
void PostHookReportsTo(HWND target);
// For the target's window procedure: does the work of a posted report and
// returns true, or returns false for any other message.
bool HandleHookReport(UINT message, WPARAM wParam, LPARAM lParam);
