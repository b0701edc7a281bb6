// The program's windows that the platform seam's window functions draw in
// (SeamUi.cpp). The portable core calls those functions with nothing of ours
// but their arguments, so start-up hands the windows over here once they are
// made.
#pragma once

#include <windows.h>

void SetSeamMainWindow(HWND mainWindow);
void SetSeamHelperBar(HWND helperBar);
