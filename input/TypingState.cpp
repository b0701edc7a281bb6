#include "input/TypingState.h"

#include "engine/Global.h"
#include "input/WindowLanguages.h"

TypingSession Session;
bool StartedInSinhala = false;
std::u16string SavedClipboardText;
std::uint32_t PastedClipboardSequence = 0;
platform::HookHandle HookHandle = 0;
platform::HookHandle MouseHookHandle = 0;

void ResetTypingState() {
    const platform::WindowHandle last = Session.lastForegroundWindow;
    Session = TypingSession{};
    Session.lastForegroundWindow = last;
}

void ResetGlobalState() {
    ClearLoadedTables();
    ResetTypingState();
    Session.lastForegroundWindow = 0;
    StartedInSinhala = false;
    ForgetWindowLanguages();
    SavedClipboardText.clear();
    PastedClipboardSequence = 0;
    HookHandle = 0;
    MouseHookHandle = 0;
}
