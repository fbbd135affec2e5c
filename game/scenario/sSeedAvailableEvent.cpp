/*
 * Marks seeds as available in the game state, then refreshes the scene.
 */
#include "game/scenario/sSeedAvailableEvent.h"

#include "engine/kernel/iXML.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"

void sSeedAvailableEvent::execute()
{
    sGameState::instance()->m_seeds_flag = 2;
    refreshGameViewScene();
}
