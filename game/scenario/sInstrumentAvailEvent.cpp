/*
 * Marks the tools as available in the game state, then refreshes the scene.
 */
#include "game/scenario/sInstrumentAvailEvent.h"

#include "engine/kernel/iXML.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"

void sInstrumentAvailEvent::execute()
{
    sGameState::instance()->m_tools_flag = 2;
    refreshGameViewScene();
}
