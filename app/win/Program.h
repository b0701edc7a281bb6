// The program's life in one place: the order of start-up, the windows it
// shows, the moment it is ready, and shut-down. The windows themselves (the
// settings window, the helper bar, the credits) only show; what runs when,
// and on which thread, is decided here.
#pragma once

#include <string>

// What the command line asks for.
struct ProgramOptions {
    // Started at login by its entry among the programs that start with
    // Windows (/autostart): no window of its own accord.
    bool autostart = false;
    // /trace FILE: the trace of the hook's events is kept and written to FILE
    // at the end; /trace-letters keeps the letters typed and the text sent too.
    std::wstring traceFile;
    bool traceLetters = false;
};

// Runs kelvane from start to end; the process ends inside.
[[noreturn]] void RunProgram(const ProgramOptions& options);
