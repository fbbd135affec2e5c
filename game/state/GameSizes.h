#pragma once

#include <cstddef>
#include <cstdint>

// Fixed sizes of the game model; lists read from files are clipped to them.
constexpr std::size_t kProductCount = 69;
constexpr std::size_t kBuildingTypeCount = 18;
constexpr std::size_t kFieldCount = 70;
constexpr std::size_t kPlaceCount = 10;
constexpr std::size_t kCounterCount = 6;
constexpr std::size_t kShelfCount = 9;
constexpr std::size_t kUpgradeLimitCount = 26;
constexpr std::size_t kLevelSlotCount = 100;
constexpr std::size_t kSeedKindCount = 12;
// Crop kinds of the growth tables (0 is grass); also the load slots of a scythe.
constexpr std::size_t kCropCount = 13;
constexpr std::size_t kTutorialStepCount = 57;
constexpr std::size_t kAwardCount = 26;
constexpr std::size_t kNewMarkCount = 69;

// Whether a number read from a save or a table names a product.
inline bool isProduct(std::int32_t product)
{
    return product >= 0 && static_cast<std::size_t>(product) < kProductCount;
}
