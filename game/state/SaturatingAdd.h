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

// A count of money, experience or seconds made from a real value: truncated toward zero and kept within
// 0 to 2147483647 (a value that is not a number gives 0).
inline std::int32_t truncateSaturated(double value)
{
    if (!(value > 0.0))
        return 0;
    return static_cast<std::int32_t>(std::min<double>(value, std::numeric_limits<std::int32_t>::max()));
}
