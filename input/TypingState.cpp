/*
 * Resets the hook's shared state at two depths, the deeper one building on the lighter.
 */
#include "input/TypingState.h"

#include "engine/Global.h"
#include "input/WindowLanguages.h"

platform::HookHandle HookHandle = 0;
platform::HookHandle MouseHookHandle = 0;

void ResetTypingState() {
    TypingSession& session = HookSession();
    const platform::WindowHandle last = session.lastForegroundWindow;
    const bool startedInSinhala = session.startedInSinhala;
    const TypingOptions options = session.options;
    // Each field falls back to its initializer here, so one that must survive is copied out before
    // and put back after.
    session = TypingSession{};
    session.options = options;
    session.lastForegroundWindow = last;
    session.startedInSinhala = startedInSinhala;
}

void ResetGlobalState() {
    ClearLoadedTables();
    ResetTypingState();
    // Has to follow ResetTypingState, which carries these two over.
    HookSession().lastForegroundWindow = 0;
    HookSession().startedInSinhala = false;
    ForgetWindowLanguages();
    // Only forgets the handles; nothing is unhooked here.
    HookHandle = 0;
    MouseHookHandle = 0;
}
