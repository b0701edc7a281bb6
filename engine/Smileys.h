// Smileys: the symbol table and their replacement while typing Sinhala.
#pragma once

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Matcher.h"

// A line of smileys.txt that was skipped, and why.
struct SmileyFileProblem {
    std::int32_t line = 0;  // 1-based
    std::u16string text;    // the line as read
    std::string reason;     // UTF-8
};

void AddSmiley(const std::u16string& symbol, std::uint8_t eraseCount);
// From smileys.txt in the current directory, or the built-in table. A line
// whose count is no integer in 0..255 is skipped and returned; the others
// load. Throws EInOutError when the file exists but cannot be read; entries
// before stay loaded.
std::vector<SmileyFileProblem> LoadSmileyTable();
// Only the built-in table (in place of an unreadable smileys.txt).
void LoadBuiltInSmileys();
// The smiley that ends `history` (the first in table order), as the edit
// that replaces its keys' text with the symbol; nothing when none does. The
// erase never reaches further back than `ownTextLength`, what the word's own
// keys left in the application. The symbol is meant to be pasted.
std::optional<TextEdit> DetectSmiley(std::u16string_view history, std::int32_t ownTextLength) noexcept;
