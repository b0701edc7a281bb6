/*
 * Keeps one atomic counter for each kind of failure, indexed by the enum's value; relaxed order is
 * enough, as no other data is published through a count.
 */
#include "base/Failures.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace {

// kCount is the size here, so it must not be passed as a kind.
std::array<std::atomic<std::uint32_t>, static_cast<std::size_t>(Failure::kCount)> gCounts{};

}  // namespace

void CountFailure(Failure where) noexcept {
    gCounts[static_cast<std::size_t>(where)].fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t FailureCount(Failure where) noexcept {
    return gCounts[static_cast<std::size_t>(where)].load(std::memory_order_relaxed);
}

void ResetFailureCounts() noexcept {
    for (auto& count : gCounts) count.store(0, std::memory_order_relaxed);
}
