// The output engines: everything the program puts into the foreground
// application. Every synthesized event carries InjectedMarker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

void SendKeyInput(std::int32_t code, bool keyUp);
void SendKeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint16_t flags);
// Copies up to codes.size() code units of `text` into `codes`.
void TextToCodes(std::u16string_view text, std::int32_t* codes, std::size_t capacity);
void EraseChars(std::int32_t count);
// The three return whether the text was handed to the application: false
// when no engine is chosen or the clipboard could not take the text, and
// then nothing of it was sent.
bool SendUnicodeText(const std::u16string& text);  // the SendInput engine
// The Clipboard engine. A second paste while the same key event is handled
// types its text as Unicode key presses instead: the application has not
// read the clipboard for the first one yet.
bool PasteText(const std::u16string& text);
bool OutputText(const std::u16string& text);       // the engine Settings.OutputEngine picks
// The clipboard text the user had: a paste keeps it when the clipboard
// changed since our last paste (the sequence number tells), and these two
// keep it when Sinhala mode goes on and give it back when it goes off or the
// user pastes. Neither touches a clipboard the user changed since our paste.
// The hook calls these around its handling of each key event.
void InputEventStarts();
void InputEventEnds();
void SaveClipboardText();
void RestoreClipboardText();
