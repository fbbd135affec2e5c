/*
 * Sets the luxury flag to 2, gives the upgrade limits from kFirstLuxuryLimit onwards {3, -1}, then
 * refreshes the game view.
 */
#include "game/progression/sLuxuryEvent.h"

#include "game/core/sGameState.h"
#include "game/progression/GameViewLinks.h"

void sLuxuryEvent::execute()
{
    sGameState& state = *sGameState::instance();
    state.m_luxury_flag = 2;
    for (std::size_t item = sGameState::kFirstLuxuryLimit; item < kUpgradeLimitCount; ++item)
        state.m_upgrade_limits[item] = sUpgradeLimit{3, -1};
    refreshGameViewScene();
}
