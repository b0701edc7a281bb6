#include "input/HookWatchdog.h"

#include "platform/platform.h"

namespace {

bool gWanted = false;
std::uint32_t gLastHookEvent = 0;  // tick of the last event the hook saw (or of its last setting)

// a is later than b by more than `ms`, on the wrapping 32-bit tick count.
bool LaterBy(std::uint32_t a, std::uint32_t b, std::uint32_t ms) {
    return static_cast<std::int32_t>(a - b) > static_cast<std::int32_t>(ms);
}

}  // namespace

void NoteHookEvent() { gLastHookEvent = platform::TickCount(); }

void SetHookWanted(bool wanted) {
    gWanted = wanted;
    gLastHookEvent = platform::TickCount();
}

bool HookWatchdogTick(void (*reinstall)()) {
    if (!gWanted) return false;
    // Input neither hook has seen for a while.
    if (!LaterBy(platform::LastInputTick(), gLastHookEvent, kHookStallMs)) return false;
    reinstall();
    gLastHookEvent = platform::TickCount();
    return true;
}
