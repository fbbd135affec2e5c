/*
 * Sets the tools flag before asking for the scene refresh, so the new layout sees it.
 */
#include "game/progression/sInstrumentAvailEvent.h"

#include "engine/kernel/iXML.h"
#include "game/core/sGameState.h"
#include "game/progression/GameViewLinks.h"

void sInstrumentAvailEvent::execute()
{
    sGameState::instance()->m_tools_flag = 2;
    refreshGameViewScene();
}
