// The windows in which the user turned Sinhala mode on (smart switch memory).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// The windows in which the user turned Sinhala mode on, and those in which
// they turned it off (smart switch), as 32-bit handles in the order added.
extern std::vector<std::uint32_t> SinhalaWindows;
extern std::vector<std::uint32_t> EnglishWindows;
// Empties both lists.
void ForgetWindowLanguages();

void AddWindow(platform::WindowHandle window);
void RemoveWindow(platform::WindowHandle window);
bool ContainsWindow(platform::WindowHandle window);
// Adds the window unless it is listed already.
void AddWindowOnce(platform::WindowHandle window);

// The windows in which the user turned Sinhala mode off, kept the same way:
// with "Start with Sinhala" on, a window in neither list starts in Sinhala.
void AddEnglishWindow(platform::WindowHandle window);
void RemoveEnglishWindow(platform::WindowHandle window);
bool ContainsEnglishWindow(platform::WindowHandle window);
