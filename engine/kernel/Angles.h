#pragma once

namespace Engine
{

// Angles in files and layouts are in degrees; drawing turns by radians.
inline constexpr float kDegreesToRadians = 0.017453292f;

} // namespace Engine
