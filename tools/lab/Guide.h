// The typing guide: a compact table of the keys of a language file.
#pragma once

#include <string>

namespace lab {

// Markdown tables of the loaded file's keys: vowels and other standalone
// rules, consonants, and the vowel signs shown on the first consonant.
std::string TypingGuide();

}  // namespace lab
