#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"

// One of the ten production places.
struct sProductionPlace
{
    static constexpr std::int32_t kPlayersPlace = 1;
    static constexpr std::int32_t kEmpty = -1;

    // 1 the player's place; 2 in a new game.
    std::int32_t state = 0;
    // Building type 0 to 17, -1 empty.
    std::int32_t type = kEmpty;
    // Building level, -1 none.
    std::int32_t level = -1;
    // From the production area's layout.
    Vector2 position;
    // Units of the first and second input loaded.
    std::int32_t loaded = 0;
    std::int32_t loaded2 = 0;
    // Percent of the unit in work.
    float progress = 0.0f;
    float spare = 0.0f;
    float spare2 = 0.0f;
    // Purchase price offered by the scenario.
    std::int32_t price = 0;
    std::uint8_t spare_byte = 0;

    bool operator==(const sProductionPlace& other) const = default;
};
