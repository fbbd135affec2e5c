#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Money, experience and award progress stay within 0 to 2147483647: the change is added in 64 bits
// and the sum is clamped, so a large bonus or a long game never wraps into a negative balance.
inline std::int32_t addSaturated(std::int32_t value, std::int64_t change)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Keeps the 64-bit sum itself from overflowing on an extreme change.
    const std::int64_t clamped_change = std::clamp<std::int64_t>(change, -2 * kMax - 2, 2 * kMax + 2);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + clamped_change, 0, kMax));
}
