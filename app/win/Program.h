// The program's life in one place: the order of start-up, the windows it
// shows, the moment it is ready, and shut-down. The windows themselves (the
// settings window, the helper bar, the credits) only show; what runs when,
// and on which thread, is decided here.
#pragma once

// Runs kelvane from start to end; the process ends inside. `autostart`: the
// program was started at login by its entry among the programs that start
// with Windows.
[[noreturn]] void RunProgram(bool autostart);
