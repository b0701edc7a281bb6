// The shared types and the process-wide rule and smiley tables.
//
// The tables live for the whole run: they are written once at start-up and
// only read afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One transliteration rule: the output text and its key.
struct TransliterationRule {
    std::u16string Sinhala;
    std::u16string Latin;
};

// One smiley rule: the symbol and how many characters its keys left behind.
struct SmileyRule {
    std::u16string Symbol;
    std::int32_t EraseCount = 0;
};

// ---- rule data (loaded once) ----
extern std::vector<TransliterationRule> RuleTable;      // sorted by first code unit of Latin
extern std::array<std::int32_t, 52> LetterIndex;  // 'A'..'Z' then 'a'..'z'
extern std::u16string ExtraSuffix;

// ---- smileys (loaded once) ----
extern std::vector<SmileyRule> SmileyTable;
extern std::uint8_t MaxSmileyLength;

// Empties the rule and smiley tables (tests and the developer tool, between
// independent runs).
void ClearLoadedTables();
