// Smileys: the symbol table and their replacement while typing Sinhala.
#pragma once

#include <cstdint>
#include <string>

void AddSymbol(const std::u16string& symbol, std::uint8_t eraseCount);
// From smileys.txt in the current directory, or the built-in table.
// Throws EConvertError for a count that is no integer in 0..255, EInOutError
// when the file exists but cannot be read; entries before stay loaded.
void LoadSymbolTable();
// Replaces a smiley at the end of SymbolHistory; true on a hit.
bool DetectSymbol();
