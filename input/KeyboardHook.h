// The global low-level keyboard hook: the one place where key events of the
// desktop turn into typing state, language switches and engine calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// The hook procedure. Returns 1 to swallow the event, 0 to let the system
// deliver it. nCode and wParam are not looked at. Never throws: a failure in
// any step it calls ends that step only, and the event still gets a result.
int KeyboardHookProc(int nCode, std::uintptr_t wParam, const platform::KeyHookEvent* event) noexcept;

// Sinhala mode with the helper on: the helper bar shows.
bool HelperBarWanted();

// The text (zero, one or two characters) the virtual key gives under the
// keyboard state of the calling thread.
std::u16string VirtualKeyToText(std::uint32_t virtualKey);

// With `shifted` set, a one-character text that is one of the unshifted
// punctuation keys (and 6, 0) becomes its shifted character; anything else
// comes back unchanged.
std::u16string ApplyShiftMap(const std::u16string& text, bool shifted);

// Installs KeyboardHookProc as the global keyboard hook; the handle goes to
// HookHandle.
void InstallKeyboardHook();
// Removes the hook installed last; HookHandle keeps its value.
void RemoveKeyboardHook();

// Switches the language as Scroll Lock does (for the tray icon's menu).
void SwitchLanguage();
