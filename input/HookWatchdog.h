// Keeps the keyboard hook alive. Windows silently removes a low-level hook
// whose procedure does not answer in time; the program would then look alive
// and do nothing. The GUI thread calls HookWatchdogTick about once a second:
// when the desktop has had input that the hook never saw, the hook is set
// again. The language, the typing state and the "Turn Off"/"Turn On" state
// stay as they are, and a hook the user turned off stays off.
#pragma once

#include <cstdint>

// How long input may go unseen by the hook before it is set again.
constexpr std::uint32_t kHookStallMs = 1500;

// The hook procedure calls this for every event it receives.
void NoteHookEvent();
// The hook was installed or removed on purpose (start-up, shut-down, the
// "Turn Off"/"Turn On" button).
void SetHookWanted(bool wanted);
bool HookWanted();
// Sets the hook again if it has missed input; true when it did.
bool HookWatchdogTick();
