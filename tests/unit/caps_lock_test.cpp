// Caps Lock is ignored in Sinhala mode: only Shift picks the capital key.
#include <array>

#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "tests/unit/TestSupport.h"

namespace {

class CapsLock : public testing_support::FreshDesktop {};

TEST_F(CapsLock, IsIgnoredInSinhalaModeWhileShiftStillCounts) {
    // a අ, A ඇ, k ක්, ka ක, K ඛ්, Ka ඛ.
    InstallHookWithRules("ex,3530\na,\n<end>,<end>\na,3461\nA,3463\n<end>,<end>\nk,3482\nK,3483\n<end>,<end>\n");
    std::array<std::uint8_t, 256> state{};
    state[0x14] = 0x01;  // Caps Lock on: the layout gives capitals
    sim::SetKeyboardState(state);
    sim::Press(sim::kScanScrollLock);
    sim::Release(sim::kScanScrollLock);
    sim::Type(u"ka Ka kA");
    EXPECT_TEXT(sim::AppText(), u"\u0D9A \u0D9B \u0D9A\u0DCA\u0D87");
}

}  // namespace
