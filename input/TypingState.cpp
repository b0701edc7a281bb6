#include "input/TypingState.h"

#include "engine/Global.h"
#include "input/WindowLanguages.h"

bool SinhalaMode = false;
bool StartedInSinhala = false;
Syllable CurrentSyllable;
std::u16string& LatinBuffer = CurrentSyllable.letters;
std::int32_t& PendingOutputLength = CurrentSyllable.pending;
std::u16string SymbolHistory;
std::int32_t OwnTextLength = 0;
bool ShiftDown = false;
bool CtrlAltDown = false;
bool CtrlKeyDown = false;
bool AltKeyDown = false;
bool WindowsKeyDown = false;
bool KeyCaptureMode = false;
platform::WindowHandle LastForegroundWindow = 0;
platform::WindowHandle SyllableWindow = 0;
std::u16string SavedClipboardText;
std::uint32_t PastedClipboardSequence = 0;
platform::HookHandle HookHandle = 0;
platform::HookHandle MouseHookHandle = 0;

void ResetTypingState() {
    SinhalaMode = false;
    LatinBuffer.clear();
    PendingOutputLength = 0;
    SymbolHistory.clear();
    OwnTextLength = 0;
    ShiftDown = false;
    CtrlAltDown = false;
    CtrlKeyDown = false;
    AltKeyDown = false;
    WindowsKeyDown = false;
    KeyCaptureMode = false;
    SyllableWindow = 0;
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
