// The program entry of kelvane.exe.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "input/Settings.h"
#include "app/win/Application.h"
#include "app/win/MainForm.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    AppInstance = instance;

    // The window toolkit: common controls, COM for the shell, and the
    // invisible application window.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CreateApplicationWindow();

    // One instance only: the main window of a running one is found by its
    // class (matched without regard to case) and caption.
    if (FindWindowW(L"Tform1", L"Velkor v2.00") != nullptr) {
        MessageBoxW(nullptr, L"Another instance of kelvane is running this instance will halt.", L"Multiple Instance",
                    MB_OK);
        DestroyWindow(ApplicationWindow);
        CoUninitialize();
        return 0;
    }

    CreateMainForm();
    if (!FormCreate()) {
        // Nothing to type with: the message said why; end with no hook and
        // no window left behind.
        DestroyMainForm(false);
        DestroyWindow(ApplicationWindow);
        CoUninitialize();
        return 1;
    }
    ShowMainForm();
    SetApplicationTitle(L"kelvane");

    if (Settings.StartMinimized == 1) {
        // Minimizing the owner hides the windows it owns; hidden, it leaves
        // no taskbar entry: only the tray icon remains.
        ShowWindow(ApplicationWindow, SW_MINIMIZE);
        ShowWindow(ApplicationWindow, SW_HIDE);
        if (Form1 != nullptr && IsWindowVisible(Form1)) ShowWindow(Form1, SW_HIDE);
    }

    RunMessageLoop();

    DestroyMainForm();
    DestroyWindow(ApplicationWindow);
    CoUninitialize();
    return 0;
}
