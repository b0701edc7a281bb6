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
void SendUnicodeText(const std::u16string& text);  // the SendInput engine
void PasteText(const std::u16string& text);        // the Clipboard engine
void OutputText(const std::u16string& text);       // the engine Settings.OutputEngine picks
void SaveClipboardText();
void RestoreClipboardText();
