/*
 * Defines the process-wide tables and empties them together; LetterIndex holds positions in
 * RuleTable, so it is reset with it.
 */
#include "engine/Global.h"

std::vector<TransliterationRule> RuleTable;
std::array<std::int32_t, 52> LetterIndex{};
std::u16string ExtraSuffix;

std::vector<SmileyRule> SmileyTable;
std::uint8_t MaxSmileyLength = 0;

void ClearLoadedTables() {
    RuleTable.clear();
    LetterIndex.fill(0);
    ExtraSuffix.clear();
    SmileyTable.clear();
    MaxSmileyLength = 0;
}
