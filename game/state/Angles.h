/*
 * Half a turn and a full turn in radians, single precision.
 */
#pragma once

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
