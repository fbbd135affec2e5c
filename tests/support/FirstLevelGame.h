#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "game/farm/cPerson.h"
#include "game/play/cGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cMainMenu.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "tests/support/FarmIds.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"

namespace test
{

// The engine and the player Anna, whose save holds the first level accepted (a task of 1000 wheat, far
// from done, keeps it running through the harvests) and a package of wheat seed in the seed stock,
// with what the test adds to it; then the main menu's Start, and the cursor resting away from the farm.
inline void startFirstLevelGame(ProgramRoad& road, const std::function<void(sGameState&)>& add_to_save = {})
{
    Engine::createEngine(&road.params());
    new Engine::cProfile(L"Anna");
    sGameState& s = *sGameState::instance();
    s.reset(true);
    s.m_level.level_number = 1;
    s.m_level.tasks[0] = {1000, kWheat};
    s.m_level_announced = 1;
    s.m_level_accepted = 1;
    s.m_seed_stock[kWheat - 1] = 1;
    if (add_to_save)
        add_to_save(s);
    saveGame();
    openMainMenu();
    ProgramRoad::frame();
    cMainMenu::onStart(cMainMenu::getInstance()->getStartButton());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cPerson::getInstance(); }));
    road.moveMouse(kRest);
}

} // namespace test
