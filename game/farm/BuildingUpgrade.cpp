#include "game/farm/BuildingUpgrade.h"

#include "game/state/sGameState.h"

namespace BuildingUpgrade
{

sUpgradeOffer offer(std::int32_t level, std::size_t level_count, std::int32_t next_cost,
                    std::int32_t next_farm_level, std::int32_t farm_level, std::int32_t money, bool paused)
{
    sUpgradeOffer shown;
    if (level < 0 || static_cast<std::size_t>(level) + 1 >= level_count || farm_level < next_farm_level)
        return shown;
    shown.button_visible = true;
    shown.cost = next_cost;
    const bool affordable = money >= next_cost;
    shown.button_enabled = affordable && !paused;
    shown.cost_enabled = affordable && !paused;
    return shown;
}

bool buy(sGameState& state, std::int32_t level, std::size_t level_count, std::int32_t next_cost,
         std::int32_t next_farm_level, bool paused)
{
    // The button may still show an offer the state no longer allows (money spent elsewhere this frame):
    // every condition is checked again, and the money never goes below 0.
    const sUpgradeOffer now =
        offer(level, level_count, next_cost, next_farm_level, state.getFarmLevel(), state.getMoney(), paused);
    if (!now.button_enabled || next_cost < 0)
        return false;
    state.setMoney(state.getMoney() - next_cost, true);
    state.m_award_stats[kUpgradeBoughtAward].progress = 1;
    if (static_cast<std::size_t>(level) + 2 == level_count)
        state.m_award_stats[kLastUpgradeBoughtAward].progress = 1;
    return true;
}

} // namespace BuildingUpgrade
