// Typing romanized text on the simulated desktop, through the real keyboard
// hook, matcher and smiley detection, in Sinhala mode.
#pragma once

#include <string>
#include <string_view>

namespace lab {

// Loads the language file and the smiley table as the program does at start.
// Throws what the loaders throw.
void LoadLanguage(const std::u16string& languageFile);

// Output through the Clipboard engine (true) or SendInput (false, default).
void SetClipboardEngine(bool clipboard);

// Types `keys` from a fresh typing state: letters (capitals with Shift),
// Space, and X/x as the joiner key; any other character is typed as its key on
// a US keyboard. Returns what the application then shows.
std::u16string TypeLine(std::u16string_view keys);

// The synthesized events of the last TypeLine, one per line.
std::string DescribeEvents();

}  // namespace lab
