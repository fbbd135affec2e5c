#pragma once

#include "game/state/sGameState.h"
#include "game/tutorial/cTutorialManager.h"

namespace test
{

// The running game's state and tutorial, as the played tests reach them.
inline sGameState& state()
{
    return *sGameState::instance();
}
inline cTutorialManager& tutorial()
{
    return *cTutorialManager::getInstance();
}

} // namespace test
