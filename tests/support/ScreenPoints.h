#pragma once

#include "engine/kernel/Vector2.h"

namespace test
{

// Where a played test rests the pointer (a corner over nothing) and a spot of open farm ground.
inline constexpr Vector2 kRest{790.0f, 590.0f};
inline constexpr Vector2 kOpenGround{640.0f, 470.0f};

} // namespace test
