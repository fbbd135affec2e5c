/*
 * Sets the seeds flag to 2, then refreshes the game view.
 */
#include "game/progression/sSeedAvailableEvent.h"

#include "engine/kernel/iXML.h"
#include "game/core/sGameState.h"
#include "game/progression/GameViewLinks.h"

void sSeedAvailableEvent::execute()
{
    sGameState::instance()->m_seeds_flag = 2;
    refreshGameViewScene();
}
