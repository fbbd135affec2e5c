#pragma once

#include <cstdint>

// Words a scene button or a shop shows over itself.
inline constexpr std::int32_t kLocked = 1;
inline constexpr std::int32_t kNewlyAvailable = 2;
