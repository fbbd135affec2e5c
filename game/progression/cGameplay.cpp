/*
 * Advances the game state's scenario clock by the frame time; without an iTime it stands still.
 */
#include "game/progression/cGameplay.h"

#include "engine/kernel/iTime.h"
#include "game/core/sGameState.h"

void cGameplay::update()
{
    if (const Engine::iTime* clock = Engine::iTime::getInstance())
        sGameState::instance()->m_scenario_clock += clock->getDelta();
}
