// Checking a language file for everything the loader would report or
// silently do, and for what no key sequence can produce.
#pragma once

#include <ostream>
#include <string>

namespace lab {

// Prints one line per finding; returns the number of errors (0: quiet).
// With `verbose`, also lists rarely used characters that no key produces.
int CheckLanguageFile(const std::u16string& fileName, std::ostream& out, bool verbose);

}  // namespace lab
