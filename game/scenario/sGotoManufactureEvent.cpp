/*
 * Opens manufacturing by setting two flags in the game state, then refreshes the game view to
 * match.
 */
#include "game/scenario/sGotoManufactureEvent.h"

#include "engine/kernel/iXML.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"

void sGotoManufactureEvent::execute()
{
    sGameState& state = *sGameState::instance();
    state.m_manufacture_flag = 2;
    state.m_building_shop_flag = 2;
    refreshGameViewScene();
}
