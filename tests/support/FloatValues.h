/*
 * Float constants for tests; kNaN compares unequal even to itself.
 */
#pragma once

#include <limits>
#include <numbers>

namespace test
{

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace test
