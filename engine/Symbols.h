// Smileys: the symbol table and their replacement while typing Sinhala.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A line of smileys.txt that was skipped, and why.
struct SymbolFileProblem {
    std::int32_t line = 0;  // 1-based
    std::u16string text;    // the line as read
    std::string reason;     // UTF-8
};

void AddSymbol(const std::u16string& symbol, std::uint8_t eraseCount);
// From smileys.txt in the current directory, or the built-in table. A line
// whose count is no integer in 0..255 is skipped and returned; the others
// load. Throws EInOutError when the file exists but cannot be read; entries
// before stay loaded.
std::vector<SymbolFileProblem> LoadSymbolTable();
// Only the built-in table (in place of an unreadable smileys.txt).
void LoadBuiltInSymbols();
// Replaces a smiley at the end of SymbolHistory; true on a hit.
bool DetectSymbol();
