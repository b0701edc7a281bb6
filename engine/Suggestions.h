// The helper bar's completion text.
#pragma once

#include <string>
#include <string_view>

// "|" then "<Sinhala> - <Latin> | " for up to 11 rules that extend `latin`.
std::u16string BuildSuggestionList(std::u16string_view latin);
