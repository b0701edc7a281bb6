#include "input/TypingState.h"

#include "engine/Global.h"
#include "input/WindowLanguages.h"

bool StartedInSinhala = false;
std::u16string SavedClipboardText;
std::uint32_t PastedClipboardSequence = 0;
platform::HookHandle HookHandle = 0;
platform::HookHandle MouseHookHandle = 0;

void ResetTypingState() {
    TypingSession& session = HookSession();
    const platform::WindowHandle last = session.lastForegroundWindow;
    session = TypingSession{};
    session.lastForegroundWindow = last;
}

void ResetGlobalState() {
    ClearLoadedTables();
    ResetTypingState();
    HookSession().lastForegroundWindow = 0;
    StartedInSinhala = false;
    ForgetWindowLanguages();
    SavedClipboardText.clear();
    PastedClipboardSequence = 0;
    HookHandle = 0;
    MouseHookHandle = 0;
}
