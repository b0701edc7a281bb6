// The global low-level keyboard hook: the one place where key events of the
// desktop turn into typing state, language switches and engine calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/KeyStep.h"
#include "platform/platform.h"

// The hook procedure. Returns 1 to swallow the event, 0 to let the system
// deliver it. nCode and wParam are not looked at. Never throws: a failure in
// any step it calls ends that step only, and the event still gets a result.
int KeyboardHookProc(int nCode, std::uintptr_t wParam, const platform::KeyHookEvent* event) noexcept;

// The text (zero, one or two characters) the virtual key gives under the
// keyboard state of the calling thread.
std::u16string VirtualKeyToText(std::uint32_t virtualKey);

// The mouse hook procedure: every mouse event counts as seen for the
// watchdog; a button press ends the word (the caret or the focus may have
// moved), unless it is on the helper bar, which takes neither. It never holds
// the event back.
int MouseHookProc(const platform::MouseHookEvent& event) noexcept;

// Installs KeyboardHookProc as the global keyboard hook and MouseHookProc as
// the global mouse hook; the handles go to HookHandle and MouseHookHandle.
void InstallKeyboardHook();
// Removes the hooks installed last; the handles keep their values.
void RemoveKeyboardHook();

// The two hooks, set and removed together (also by the watchdog).
void SetHooks();
void UnsetHooks();
// After the hooks were set again: ends the word and reads Shift, Ctrl and
// Alt afresh, since keys may have gone by unseen.
void HooksSetAgain();
// The watchdog's repair: both hooks removed, set again, and the word ended.
void ReinstallHooks();

// Switches the language as Scroll Lock does (for the tray icon's menu).
void SwitchLanguage();

// A click on the helper bar's candidate `index` (0-based), as Ctrl+1 to
// Ctrl+6 pick, with the word the bar showed there; false when it picked
// nothing (see smart::Pick). The bar may show an older list than the word's
// (its window lags behind the hook): when the word's list no longer has
// `shown` at `index`, nothing is picked.
bool PickFromBar(std::size_t index, const std::u16string& shown);
