// The program entry of kelvane.exe.
#include <windows.h>
#include <shellapi.h>

#include "app/portable/Startup.h"
#include "app/win/Application.h"
#include "app/win/Program.h"

namespace {

// True when the command line carries the switch of a start at login.
bool StartedAtLogin() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return false;
    bool found = false;
    for (int i = 1; i < count; ++i)
        if (lstrcmpiW(arguments[i], reinterpret_cast<const wchar_t*>(kAutostartSwitch)) == 0) found = true;
    LocalFree(arguments);
    return found;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    AppInstance = instance;
    RunProgram(StartedAtLogin());
}
