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
// Sends `count` Backspaces; OwnTextLength goes down by as many (not below 0).
void EraseChars(std::int32_t count);
// The three return whether the text was handed to the application: false
// when no engine is chosen or the clipboard could not take the text, and
// then nothing of it was sent.
bool SendUnicodeText(const std::u16string& text);  // the SendInput engine
bool PasteText(const std::u16string& text);        // the Clipboard engine
// The engine Settings.OutputEngine picks. What reached the application is
// added to OwnTextLength.
bool OutputText(const std::u16string& text);
// How much of `text` reaches the application when it is sent: the clipboard
// ends a text at its first U+0000, and both engines paste a text holding one.
std::size_t DeliveredLength(const std::u16string& text);
void SaveClipboardText();
void RestoreClipboardText();
