// The program entry of kelvane.exe.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "input/Settings.h"
#include "app/win/Application.h"
#include "app/win/MainForm.h"

namespace {

constexpr wchar_t kRunningMutex[] = L"Local\\kelvane-running";
constexpr DWORD kEarlierInstanceWaitMs = 5000;

// True once no other instance runs: this one holds the named mutex (held for
// the process's life; an ended process gives it up at once), and no main
// window of another instance (an older build holds no mutex) is left. Either
// may belong to an instance that is closing: both are waited for, together at
// most kEarlierInstanceWaitMs.
bool WaitForEarlierInstance(HANDLE& running) {
    const DWORD start = GetTickCount();
    const auto left = [start]() -> DWORD {
        const DWORD spent = GetTickCount() - start;
        return spent >= kEarlierInstanceWaitMs ? 0 : kEarlierInstanceWaitMs - spent;
    };
    running = CreateMutexW(nullptr, FALSE, kRunningMutex);
    if (running != nullptr) {
        const DWORD result = WaitForSingleObject(running, kEarlierInstanceWaitMs);
        if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return false;
    }
    // The main window of a running one is found by its class (matched
    // without regard to case) and caption.
    while (FindWindowW(L"Tform1", L"Velkor v2.00") != nullptr) {
        if (left() == 0) return false;
        Sleep(50);
    }
    return true;
}

// Everything is saved and the hooks are gone: the process ends now. Whatever
// the system or a library still keeps (threads of the shell, the tray's
// window) must not keep kelvane alive, nor a new start waiting.
[[noreturn]] void EndNow(HANDLE running, UINT code) {
    if (running != nullptr) {
        ReleaseMutex(running);
        CloseHandle(running);
    }
    CoUninitialize();
    ExitProcess(code);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    AppInstance = instance;

    // The window toolkit: common controls, COM for the shell, and the
    // invisible application window.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CreateApplicationWindow();

    // One instance only. An instance that is still closing (Exit, then a
    // quick start again) is waited for, up to a few seconds; only one that
    // keeps running makes this one halt.
    HANDLE running = nullptr;
    if (!WaitForEarlierInstance(running)) {
        MessageBoxW(nullptr, L"Another instance of kelvane is running this instance will halt.", L"Multiple Instance",
                    MB_OK);
        if (running != nullptr) CloseHandle(running);
        DestroyWindow(ApplicationWindow);
        CoUninitialize();
        return 0;
    }

    CreateMainWindow();
    if (!StartProgram()) {
        // Nothing to type with: the message said why; end with no hook and
        // no window left behind.
        EndProgram(false);
        EndNow(running, 1);
    }
    ShowMainWindow();
    SetApplicationTitle(L"kelvane");

    if (Settings.StartMinimized == 1) {
        // Minimizing the owner hides the windows it owns; hidden, it leaves
        // no taskbar entry: only the tray icon remains.
        ShowWindow(ApplicationWindow, SW_MINIMIZE);
        ShowWindow(ApplicationWindow, SW_HIDE);
        if (MainWindow != nullptr && IsWindowVisible(MainWindow)) ShowWindow(MainWindow, SW_HIDE);
    }

    RunMessageLoop();

    EndProgram();
    EndNow(running, 0);
}
