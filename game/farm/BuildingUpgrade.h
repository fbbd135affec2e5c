#pragma once

#include <cstdint>
#include <vector>

class sGameState;

// The upgrade that the warehouse and the water source sell above their buildings: what the button
// and its price show, and the purchase itself. A level is an index into the building's rows; a row
// gives its price (cost) and the farm level it needs (farm_level).

// What the upgrade widgets show for the next level.
struct sUpgradeOffer
{
    // Shown: not at the last level and the farm level is high enough.
    bool button_visible = false;
    // Clickable: shown, affordable and the game runs.
    bool button_enabled = false;
    bool cost_enabled = false;
    // The next level's price (0 when there is none).
    std::int32_t cost = 0;
};

namespace BuildingUpgrade
{

constexpr std::size_t kUpgradeBoughtAward = 15;
constexpr std::size_t kLastUpgradeBoughtAward = 16;

sUpgradeOffer offer(std::int32_t level, std::size_t level_count, std::int32_t next_cost,
                    std::int32_t next_farm_level, std::int32_t farm_level, std::int32_t money, bool paused);

template <class Row>
sUpgradeOffer offer(std::int32_t level, const std::vector<Row>& rows, std::int32_t farm_level, std::int32_t money,
                    bool paused)
{
    const std::size_t next = static_cast<std::size_t>(level) + 1;
    if (level < 0 || next >= rows.size())
        return {};
    return offer(level, rows.size(), rows[next].cost, rows[next].farm_level, farm_level, money, paused);
}

// Buys the level after level when the next row exists, the farm level allows it, the money suffices
// and the game runs: the money is charged (animated) and the award statistics of a bought upgrade (and
// of the last one) are set. Returns whether it was bought; the caller then raises its level.
bool buy(sGameState& state, std::int32_t level, std::size_t level_count, std::int32_t next_cost,
         std::int32_t next_farm_level, bool paused);

template <class Row> bool buy(sGameState& state, std::int32_t level, const std::vector<Row>& rows, bool paused)
{
    const std::size_t next = static_cast<std::size_t>(level) + 1;
    if (level < 0 || next >= rows.size())
        return false;
    return buy(state, level, rows.size(), rows[next].cost, rows[next].farm_level, paused);
}

} // namespace BuildingUpgrade
