#include "engine/Global.h"

std::vector<TSinhalaRec> RuleTable;
std::array<std::int32_t, 52> LetterIndex{};
std::u16string ExtraSuffix;

std::vector<TSymbolRec> SymbolTable;
std::uint8_t MaxSymbolLength = 0;

void ClearLoadedTables() {
    RuleTable.clear();
    LetterIndex.fill(0);
    ExtraSuffix.clear();
    SymbolTable.clear();
    MaxSymbolLength = 0;
}
