// Failures the program catches and goes on after: a key step that threw, an
// edit that could not be sent whole, a window that could not be updated, a
// job that failed. Typing must go on, so each such failure is swallowed
// where it happens, but never silently: it is counted here, by where it was
// caught, so that a fault that keeps happening shows (tests read the counts).
#pragma once

#include <cstdint>

enum class Failure : std::uint8_t {
    KeyStep,       // a key's step threw: its edit is dropped whole, the key passes
    KeyStepPart,   // a report or a read inside a step failed; the step went on
    EditApply,     // sending an edit threw: the rest of it was dropped
    KeyHook,       // the keyboard hook procedure threw outside the step
    MouseHook,     // the mouse hook procedure threw
    WindowJob,     // a job on the windows' thread threw
    HookJob,       // a job or a note on the hook's thread threw
    Other,         // start-up, shut-down, a file the program goes on without
    kCount
};

// Counts one failure. Safe from any thread; never throws.
void CountFailure(Failure where) noexcept;
std::uint32_t FailureCount(Failure where) noexcept;
// Every count back to zero (tests).
void ResetFailureCounts() noexcept;
