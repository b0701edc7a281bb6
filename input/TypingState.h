// The typing state of the keyboard hook: the typing session (the language,
// the word being typed and its window, the modifiers held) and the hook
// handles.
//
// Written only by the keyboard hook and what it calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Matcher.h"
#include "input/Settings.h"
#include "input/SmartWord.h"
#include "platform/platform.h"

// The extra-information value of every key event the program synthesizes.
constexpr std::uintptr_t InjectedMarker = 111;

// The typing session: one object owns the language, the word being typed in
// the window it belongs to, the keys held, and the options the typing reads.
// The hook's thread alone reads and writes it.
struct TypingSession {
    // The user's options, as the step and smart typing read them (see
    // TypingOptions). Emptying the session keeps them.
    TypingOptions options;

    bool sinhalaMode = false;

    // ---- the word being typed ----
    // The syllable being matched: its letters and how many characters of its
    // current text the next exact match erases.
    Syllable syllable;
    // The keys typed lately, as the application got them: a smiley at its
    // end replaces them.
    std::u16string smileyHistory;
    // The ledger: how many characters the keys of the word being typed have
    // left in the application. What their edits deliver (counted by the
    // typing step, and taken back for a paste the clipboard refused) less
    // what they erase, plus the characters of keys the hook let through. No erase of ours (a letter's, a smiley's) reaches further
    // back. Emptied with the smiley history, at the word's end.
    std::int32_t ownTextLength = 0;
    // The foreground window of the last key press seen in Sinhala mode: the
    // window the word belongs to.
    platform::WindowHandle window = 0;
    // Smart typing's view of the word: its letters, the text it left, its
    // candidates, what can still be undone and the words before it.
    smart::WordSession smart;
    // The last Backspace press took a letter of the word back: its release
    // goes to the application and leaves the word as it is.
    bool backspaceEditsWord = false;

    // ---- the keys held, as the application sees them ----
    bool shiftDown = false;
    // Ctrl and Alt are followed each on its own, so that letting go of one
    // while the other is held keeps the other; so are the two Ctrl keys (a
    // pick lets go of exactly those held, and presses them again).
    bool leftCtrlDown = false, rightCtrlDown = false;
    bool altKeyDown = false;
    // A Windows key is held: the keys pressed with it are the system's shortcuts.
    bool windowsKeyDown = false;

    // The last press the hooks saw was the mouse's on smart typing's bar: no
    // key was pressed and no other button since. Only then does a click on
    // the bar pick; one the hooks missed may have moved the caret.
    bool barPressSeen = false;

    // The main window's "press a key" capture is on: each key's code goes to it.
    bool keyCaptureMode = false;
    // The foreground window of the last plain press (the smart switch's).
    platform::WindowHandle lastForegroundWindow = 0;
    // The language the program started in: under the smart switch, a window
    // the user never switched takes it.
    bool startedInSinhala = false;
};

// The session the hook's thread works on (KeyboardHook.cpp). The step and
// what it calls are given their session; this is for the system's callbacks
// and for what they call outside the step.
TypingSession& HookSession() noexcept;

// Either Ctrl or Alt is held.
inline bool CtrlAltDown(const TypingSession& session) {
    return session.leftCtrlDown || session.rightCtrlDown || session.altKeyDown;
}

extern platform::HookHandle HookHandle;
extern platform::HookHandle MouseHookHandle;

// Empties the hook's typing session but for its options and what the smart
// switch keeps (the last window, the start-up language): Sinhala mode off, no
// letters pending, no smiley history, no modifiers held, key capture off.
void ResetTypingState();

// Puts every table and state variable back to its start-of-process value
// (used by tests and by the developer tool between independent runs; the
// program itself never calls it). The session's options are kept: they are
// reset separately (SetDefaultSettings, smart::Reset).
void ResetGlobalState();
