// The typing state of the keyboard hook: the language, the syllable and the
// smiley history being typed, what our keys left in the application, the
// modifiers held, the windows, the clipboard we borrowed and the hook handles.
//
// Written only by the keyboard hook and what it calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Matcher.h"
#include "platform/platform.h"

// The extra-information value of every key event the program synthesizes.
constexpr std::uintptr_t InjectedMarker = 111;

extern bool SinhalaMode;
// The language the program started in: under the smart switch, a window the
// user never switched takes it.
extern bool StartedInSinhala;
// The syllable being matched; LatinBuffer holds its letters and
// PendingOutputLength how many characters of its current text the next exact
// match erases.
extern Syllable CurrentSyllable;
extern std::u16string& LatinBuffer;
extern std::int32_t& PendingOutputLength;
extern std::u16string SymbolHistory;
// How many characters the keys of the word being typed have left in the
// application: what the output engines delivered for them less what they
// erased, plus the characters of keys the hook let through. A smiley's
// erase never reaches further back. Emptied with SymbolHistory.
extern std::int32_t OwnTextLength;
extern bool ShiftDown;
// Either Ctrl or Alt is held; each is followed on its own, so that letting
// go of one while the other is held keeps the flag.
extern bool CtrlAltDown;
extern bool CtrlKeyDown;
extern bool AltKeyDown;
// A Windows key is held: the keys pressed with it are the system's shortcuts.
extern bool WindowsKeyDown;
extern bool KeyCaptureMode;
extern platform::WindowHandle LastForegroundWindow;
// The foreground window of the last key press seen in Sinhala mode: the
// window the pending syllable and the smiley history belong to.
extern platform::WindowHandle SyllableWindow;
extern std::u16string SavedClipboardText;
// The clipboard's sequence number right after our last paste; 0 when the
// clipboard holds nothing of ours.
extern std::uint32_t PastedClipboardSequence;
extern platform::HookHandle HookHandle;
extern platform::HookHandle MouseHookHandle;

// Empties the typing state: Sinhala mode off, no letters pending, no
// smiley history, no modifiers held, key capture off.
void ResetTypingState();

// Puts every table and state variable back to its start-of-process value
// (used by tests and by the developer tool between independent runs; the
// program itself never calls it). Settings are reset separately.
void ResetGlobalState();
