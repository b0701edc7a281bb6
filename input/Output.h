// The output engines: everything the program puts into the foreground
// application. Every synthesized event carries InjectedMarker.
//
// Pastes go out one at a time: a paste puts its text on the clipboard, to be
// rendered when the application reads it, and sends Ctrl+V; the next paste
// waits until the application has read that text. Whatever is to be sent
// while a paste waits behind another (erases, pastes, key presses of ours,
// the user's keys the hook would pass, giving back the user's clipboard)
// waits in one queue, in order, and goes out from the thread's message loop
// once the application has read the paste before it. Nothing here ever waits
// inside the hook: the queue is the lag a slow application shows. A paste
// that stays unread too long is never replaced: what follows goes as key
// presses behind it (Output.cpp draws the queue's states).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

void SendKeyInput(std::int32_t code, bool keyUp);
void SendKeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint16_t flags);
// One keyboard record as the program built it (it must carry InjectedMarker),
// in order behind whatever output waits. Its time is set when it goes out.
void SendKeyRecord(const platform::KeyboardInput& input);
// Sends `count` Backspaces.
void EraseChars(std::int32_t count);
// The three return whether the text was handed to the application: false
// when no engine is chosen or the clipboard could not take the text, and
// then nothing of it was sent. A paste that waits counts as handed on: should
// the clipboard refuse it when its turn comes, its text goes as Unicode key
// presses instead.
bool SendUnicodeText(std::u16string_view text);  // the SendInput engine
bool PasteText(std::u16string_view text);        // the Clipboard engine
// The text as Unicode key presses, low code units included, whatever the
// engine, in order behind whatever output waits: for a text that must arrive
// when the clipboard refuses it (what it replaces is erased already).
void TypeText(std::u16string_view text);
// Through `engine`, the options' OutputEngine (1 SendInput, 2 Clipboard; any
// other sends nothing).
bool OutputText(std::u16string_view text, std::uint8_t engine);
// The clipboard text the user had: a paste keeps it when the clipboard
// changed since our last paste (the sequence number tells), and these two
// keep it when Sinhala mode goes on and give it back when it goes off or the
// user pastes. Neither touches a clipboard the user changed since our paste.
// While output waits they take their turn behind it.
void SaveClipboardText();
void RestoreClipboardText();
// The user's text the queue keeps to give back.
const std::u16string& SavedClipboardText();
// Output waits in the queue for the application to read a paste, or is held
// behind what this thread is sending.
bool OutputQueued();
// While this thread is inside a call that sends or uses the clipboard, the
// system may hand the hooks the user's keys and clicks (it does so to a
// thread that waits inside such a call). What they give, and the keys and
// clicks the hooks would let through, are held then, in order, and go on
// behind that output once the caller's whole edit is out: the hooks, a pick
// and the tray's switch call this when they are done (it does nothing while
// still inside such a call).
void ReleaseHeldOutput();
// A text the output held meanwhile was decided on never arrived (a paste the
// clipboard refused): the held erases would take `count` characters before
// it that are not ours. Drops that many of them (each a Backspace's press and
// release), the first first.
void ForgetHeldErases(std::int32_t count);
// Some of our output has not reached the application yet: a paste of ours is
// unread, or output waits behind one.
bool OutputOnItsWay();
// The user's key events that wait in the queue or are held, in the order
// they go out, as the hook was given them (their virtual key, scan code, and
// the up and extended flags): the application gets them after everything
// the system has now.
std::vector<platform::KeyHookEvent> UsersKeysWaiting();
// A key event the hook would let through while output waits, or while
// events of ours are on their way to the hook (the key was made before them):
// it is taken into the queue, or sent again at once when nothing waits, as
// ours, so that it reaches the application behind that output; the hook
// swallows it. False, and nothing queued, when neither holds. In Sinhala
// mode a paste of the user's (Ctrl+V, Shift+Insert) that goes out, now or
// from the queue, holds up our next paste until the application has read the
// clipboard for it.
// Every key event of the hook comes here, `passed` when the hook would let it
// through: while the user's keys keep coming, the application is busy with
// them, and our unread paste is not given up on; one of ours is counted as
// no longer on its way.
bool DelayPassedKey(const platform::KeyHookEvent& event, bool passed);
// The same for the mouse: a press or release of a button while output waits
// or ours are on their way is queued, or sent again at once, behind it and
// swallowed, so that the caret moves only once what was typed before the
// click has reached the text. Behind a paste that is only unread a click may
// go on: the application gets to the paste's Ctrl+V first. Every mouse event
// of the hook comes here but those on the helper bar, which moves neither
// caret nor focus.
bool DelayMouseButton(const platform::MouseHookEvent& event);
// The hook was off for a while: none of our events on their way will come
// back through it.
void ForgetEventsOnTheirWay();
// How long a paste may stay unread after the last key the user typed before
// the queue moves on without it. The paste stays on the clipboard (the
// application may still get to its Ctrl+V), and until it is read, or another
// program replaces it, texts go as Unicode key presses instead of pastes. A
// busy application under Wine took over half a second to read one: the limit
// is well above that.
constexpr std::uint32_t kPasteReadTimeoutMs = 3000;
// For checks in tests: called right before (true) and right after (false)
// a key of the user's that waited in the queue goes out.
using UsersKeyWatcher = void (*)(bool before);
void WatchUsersKeysFromQueue(UsersKeyWatcher watcher);
// A fresh output queue: all waiting output forgotten, and the watcher above
// (a fresh desktop in tests).
void ResetOutputEngines();
