// The language file (code.txt and friends) and the rule table built from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Global.h"

// Reads the language file and fills ExtraSuffix, RuleTable and LetterIndex:
// standalone rules, consonants (with ExtraSuffix), every consonant + vowel-sign
// combination not named as an exception; reports duplicate keys; sorts.
// Throws EInOutError when the file cannot be opened or read.
void LoadLanguageFile(const std::u16string& fileName);

// Decodes a value column: decimal code points separated by blanks.
std::u16string ParseCodePoints(std::u16string_view value);

// One "Error" box per ordered pair of rules with equal keys, in table order;
// past kMaxDuplicateBoxes, one box with the number of reports not shown.
constexpr std::uint64_t kMaxDuplicateBoxes = 100;
void ReportDuplicateKeys();

// The LetterIndex slot of the text's first code unit (0 for a non-letter).
std::int32_t FirstRuleIndex(std::u16string_view text);

// The text of a duplicate-key box.
std::u16string DuplicateKeyMessage(std::u16string_view key);

// What loading did beyond filling the table, for tools that check files.
struct LanguageFileReport {
    bool headerIsEx = false;                 // the first line set ExtraSuffix
    std::u16string headerLine;               // the first line as read
    std::vector<std::int32_t> emptyKeyLines; // 1-based lines of sections 1/2 skipped for an empty key
    std::vector<std::int32_t> ignoredLines;  // 1-based lines after the fourth separator
    std::int32_t separators = 0;
    struct Value { std::int32_t line; std::u16string key, value; };
    std::vector<Value> undecodableValues;    // values with a piece that is no integer
    // The sections as read (key in Latin; decoded text in Sinhala, for
    // consonants with ExtraSuffix; for exceptions the raw vowel-sign key).
    std::vector<TransliterationRule> vowelSigns, standalone, consonants, exceptions;
};
// Last load's report (filled by LoadLanguageFile).
const LanguageFileReport& LastLanguageFileReport();
