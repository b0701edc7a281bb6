#include "input/TypingState.h"

#include "engine/Global.h"
#include "input/WindowLanguages.h"

TypingSession Session;
bool& SinhalaMode = Session.sinhalaMode;
Syllable& CurrentSyllable = Session.syllable;
std::u16string& LatinBuffer = Session.syllable.letters;
std::int32_t& PendingOutputLength = Session.syllable.pending;
std::u16string& SymbolHistory = Session.smileyHistory;
std::int32_t& OwnTextLength = Session.ownTextLength;
platform::WindowHandle& SyllableWindow = Session.window;
bool& ShiftDown = Session.shiftDown;
bool& AltKeyDown = Session.altKeyDown;
bool& WindowsKeyDown = Session.windowsKeyDown;
bool& KeyCaptureMode = Session.keyCaptureMode;
platform::WindowHandle& LastForegroundWindow = Session.lastForegroundWindow;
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
    LastForegroundWindow = 0;
    StartedInSinhala = false;
    ForgetWindowLanguages();
    SavedClipboardText.clear();
    PastedClipboardSequence = 0;
    HookHandle = 0;
    MouseHookHandle = 0;
}
