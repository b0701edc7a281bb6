#include "input/HookWatchdog.h"

#include "platform/platform.h"

namespace {

// Whether the hooks should be in place, and when they last showed life.
struct Watchdog {
    bool wanted = false;
    std::uint32_t lastHookEvent = 0;  // tick of the last event the hook saw (or of its last setting)
};

// The hook thread's watchdog. The hook procedures note each event in it, and
// the system calls them with nothing but the event: it is reached by name.
Watchdog gWatchdog;

// a is later than b by more than `ms`, on the wrapping 32-bit tick count.
bool LaterBy(std::uint32_t a, std::uint32_t b, std::uint32_t ms) {
    return static_cast<std::int32_t>(a - b) > static_cast<std::int32_t>(ms);
}

}  // namespace

void NoteHookEvent() { gWatchdog.lastHookEvent = platform::TickCount(); }

void SetHookWanted(bool wanted) {
    gWatchdog.wanted = wanted;
    gWatchdog.lastHookEvent = platform::TickCount();
}

bool HookWatchdogTick(void (*reinstall)()) {
    if (!gWatchdog.wanted) return false;
    // Input neither hook has seen for a while.
    if (!LaterBy(platform::LastInputTick(), gWatchdog.lastHookEvent, kHookStallMs)) return false;
    reinstall();
    gWatchdog.lastHookEvent = platform::TickCount();
    return true;
}
