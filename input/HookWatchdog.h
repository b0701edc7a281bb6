// Keeps the keyboard and the mouse hook alive. Windows silently removes a
// low-level hook whose procedure does not answer in time; the program would
// then look alive and do nothing. The hook's own thread calls
// HookWatchdogTick about once a second, between events: when the desktop has
// had input that neither hook saw, both are set again. The language and the "Turn Off"/"Turn On" state stay as they
// are, and hooks the user turned off stay off; the word being typed ends and
// the modifiers are read afresh, since keys went by unseen.
#pragma once

#include <cstdint>

// How long input may go unseen by the hook before it is set again.
constexpr std::uint32_t kHookStallMs = 1500;

// The hook procedures call this for every event they receive.
void NoteHookEvent();
// The hook was installed or removed on purpose (start-up, shut-down, the
// "Turn Off"/"Turn On" button).
void SetHookWanted(bool wanted);
// Sets the hooks again with `reinstall` if they have missed input; true when
// it did.
bool HookWatchdogTick(void (*reinstall)());
