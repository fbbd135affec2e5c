#pragma once

#include <array>
#include <cstdint>

#include "engine/kernel/Vector2.h"
#include "game/state/GameSizes.h"

class cInstrument;

// A tool or object placed on the farm.
struct sPlacedObject
{
    // Kinds: the action-area type bits.
    static constexpr std::int32_t kSeedPackage = 32;
    static constexpr std::int32_t kSprinkle = 64;
    static constexpr std::int32_t kSpade = 128;
    static constexpr std::int32_t kScythe = 256;
    static constexpr std::int32_t kHotbed = 512;
    // Drag states.
    static constexpr std::int32_t kLying = 0;
    static constexpr std::int32_t kDragged = 1;
    static constexpr std::int32_t kNewlyBought = 2;

    // Model number within its kind.
    std::int32_t model = 0;
    // The id of its action area.
    std::int32_t uid = 0;
    std::int32_t kind = 0;
    Vector2 position;
    std::int32_t drag_state = kLying;
    // Crop kind of a seed package, -1 otherwise.
    std::int32_t seed_kind = -1;
    // Bought and placed.
    std::uint8_t paid = 0;
    // Uses left, -1 unlimited.
    std::int32_t uses_left = 0;
    std::int32_t max_uses = 0;
    // A scythe's load capacity and its load per crop kind.
    std::int32_t capacity = 0;
    std::array<std::int32_t, kCropCount> harvest{};
    // Where a hotbed or sprinkler was last laid, -1 none.
    std::int32_t hotbed_anchor = 0;
    std::int32_t sprinkle_anchor = 0;
    // Hotbed or sprinkler: seconds until it works (0: working) and before it breaks.
    float expand_timer = 0.0f;
    float life_timer = 0.0f;
    // The object's view, set when the farm is built; never saved.
    cInstrument* view = nullptr;
    // Five spare words that no live code writes.
    std::array<std::int32_t, 5> spare{};

    bool operator==(const sPlacedObject& other) const = default;

    static bool isKnownKind(std::int32_t value)
    {
        return value == kSeedPackage || value == kSprinkle || value == kSpade || value == kScythe || value == kHotbed;
    }
};
