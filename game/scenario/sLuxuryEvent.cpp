/*
 * Opens the luxury shop and overwrites the limits of all luxury items, whatever earlier events had
 * set, then refreshes the scene.
 */
#include "game/scenario/sLuxuryEvent.h"

#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"

void sLuxuryEvent::execute()
{
    sGameState& state = *sGameState::instance();
    state.m_luxury_flag = 2;
    for (std::size_t item = sGameState::kFirstLuxuryLimit; item < kUpgradeLimitCount; ++item)
        state.m_upgrade_limits[item] = sUpgradeLimit{3, -1};
    refreshGameViewScene();
}
