#pragma once

#include <cstdint>

namespace test
{

// Crops and buildings of the shipped game that the tests name.
inline constexpr std::int32_t kGrass = 0;
inline constexpr std::int32_t kWheat = 1;
inline constexpr int kHayBarn = 0; // grass (0) to hay (51), one input
inline constexpr int kBakery = 3;  // milk (52) and flour (53) to bread (54)

} // namespace test
