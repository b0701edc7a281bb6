// What is wrong with the language file loaded last: everything the loader
// silently dropped or changed, keys no typing reaches, and the Sinhala
// letters no key produces. Shared by the program's start-up report and the
// lab's "check".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LanguageFileFinding {
    enum class Kind {
        Format,       // a line lost or changed by the loader (header, separators, values)
        Duplicate,    // a key defined more than once (the loader shows its own boxes)
        Unreachable,  // keys no typing reaches, or prefixes that make letters vanish
        Coverage,     // Sinhala letters that no key sequence produces
    };
    Kind kind = Kind::Format;
    std::string text;  // UTF-8, one line, without a leading "error: "
};

struct LanguageFileCheck {
    std::vector<LanguageFileFinding> findings;  // in the order the lab prints them
    std::string rarelyUsedMissing;  // " U+0D81 (ඁ) ...": rare letters no key produces, if any
};

// Checks the tables LoadLanguageFile filled last (RuleTable and its report).
LanguageFileCheck CheckLoadedLanguageFile();

// Whether the loaded table holds a rule that typing can reach at all (a key
// that begins with a letter A-Z or a-z).
bool HasTypeableRule();
