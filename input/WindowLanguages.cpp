// The windows in which the user turned Sinhala mode on with the shifter key
// and has not turned it off since. Handles are kept as 32-bit values, in the
// order they were added; every operation scans the list from the start.
#include "input/WindowLanguages.h"

#include <algorithm>
#include <cstdint>


std::vector<std::uint32_t> SinhalaWindows;
std::vector<std::uint32_t> EnglishWindows;

void ForgetWindowLanguages() {
    SinhalaWindows.clear();
    EnglishWindows.clear();
}

namespace {

std::uint32_t Entry(platform::WindowHandle window) { return static_cast<std::uint32_t>(window); }

}  // namespace

void AddWindow(platform::WindowHandle window) { SinhalaWindows.push_back(Entry(window)); }

void RemoveWindow(platform::WindowHandle window) {
    const auto it = std::find(SinhalaWindows.begin(), SinhalaWindows.end(), Entry(window));
    if (it != SinhalaWindows.end()) SinhalaWindows.erase(it);  // later entries keep their order
}

bool ContainsWindow(platform::WindowHandle window) {
    return std::find(SinhalaWindows.begin(), SinhalaWindows.end(), Entry(window)) != SinhalaWindows.end();
}

void AddWindowOnce(platform::WindowHandle window) {
    if (!ContainsWindow(window)) AddWindow(window);
}

void AddEnglishWindow(platform::WindowHandle window) {
    if (!ContainsEnglishWindow(window)) EnglishWindows.push_back(Entry(window));
}

void RemoveEnglishWindow(platform::WindowHandle window) {
    const auto it = std::find(EnglishWindows.begin(), EnglishWindows.end(), Entry(window));
    if (it != EnglishWindows.end()) EnglishWindows.erase(it);
}

bool ContainsEnglishWindow(platform::WindowHandle window) {
    return std::find(EnglishWindows.begin(), EnglishWindows.end(), Entry(window)) != EnglishWindows.end();
}
