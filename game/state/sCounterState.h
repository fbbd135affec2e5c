#pragma once

#include <array>
#include <cstdint>

#include "game/state/GameSizes.h"
#include "game/state/sShelf.h"

// One of the six market counters.
struct sCounterState
{
    // Owners.
    static constexpr std::int32_t kCompetitor = 0;
    static constexpr std::int32_t kPlayer = 1;
    static constexpr std::int32_t kFree = 2;
    static constexpr std::int32_t kTrader = 3;
    // Stages: -1 an empty place, 0 to 2 built.
    static constexpr std::int32_t kEmptyPlace = -1;
    static constexpr std::int32_t kTopStage = 2;
    // The price of a product that a trader's counter does not hold.
    static constexpr std::int32_t kNoPrice = 1000000;
    static constexpr std::size_t kNameBytes = 128;

    // The counter's price of a product, by its owner: the player's selling price, a trader's own
    // shelf price (kNoPrice when no shelf holds it), else the competitors' price. kNoPrice for a
    // product id out of range.
    std::int32_t getPrice(std::int32_t product) const;
    // The product's base price (0 for a product id out of range).
    std::int32_t getBasePrice(std::int32_t product) const;

    std::int32_t stage = 0;
    std::int32_t owner = kCompetitor;
    // The counter's own index.
    std::int32_t index = 0;
    // Purchase price offered by the scenario.
    std::int32_t price = 0;
    // Shelves in use.
    std::int32_t shelves = 0;
    std::array<sShelf, kShelfCount> shelf{};
    // The stage whose shelf capacity applies.
    std::int32_t shelf_level = 0;
    // Another trader's name, zero-terminated.
    std::array<char, kNameBytes> name{};
    std::int32_t spare = 0;

    bool operator==(const sCounterState& other) const = default;
};
