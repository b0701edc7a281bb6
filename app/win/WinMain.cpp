// The program entry of kelvane.exe.
#include <windows.h>
#include <shellapi.h>

#include "app/portable/Startup.h"
#include "app/win/Application.h"
#include "app/win/Program.h"

namespace {

bool Is(const wchar_t* argument, const wchar_t* option) { return lstrcmpiW(argument, option) == 0; }

// A file named on the command line, as the folder it was started in sees it
// (start-up moves to the program's folder).
std::wstring FullName(const wchar_t* name) {
    const DWORD size = GetFullPathNameW(name, 0, nullptr, nullptr);
    if (size == 0) return name;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(name, size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full.empty() ? std::wstring(name) : full;
}

// The switches of the command line; others are ignored.
ProgramOptions ReadCommandLine() {
    ProgramOptions options;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return options;
    for (int i = 1; i < count; ++i) {
        if (Is(arguments[i], reinterpret_cast<const wchar_t*>(kAutostartSwitch))) options.autostart = true;
        if (Is(arguments[i], L"/trace-letters")) options.traceLetters = true;
        if (Is(arguments[i], L"/trace") && i + 1 < count) options.traceFile = FullName(arguments[++i]);
    }
    LocalFree(arguments);
    return options;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    RunProgram(ReadCommandLine());
}
