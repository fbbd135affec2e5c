// The road a player takes into a game and back, on the shipped data: the main menu's Start builds the game
// over the shipped tables and the player's new save; leaving it saves what changed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/screens/cMainMenu.h"
#include "game/state/sGameState.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ShippedGameTest.h"

namespace
{

using test::ProgramRoad;

using GamePlay = test::ShippedGameTest<>;

TEST_F(GamePlay, StartingFromTheMenuBuildsTheGameAndLeavingItSaves)
{
    Engine::createEngine(&road.params());
    new Engine::cProfile(L"Anna");
    openMainMenu();
    ProgramRoad::frame();
    cMainMenu* menu = cMainMenu::getInstance();
    ASSERT_NE(menu, nullptr);
    cMainMenu::onStart(menu->getStartButton());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() != nullptr; }));

    cGame& game = *cGame::getInstance();
    sGameState& state = *sGameState::instance();
    EXPECT_EQ(game.getName(51), L"Hay");
    EXPECT_EQ(game.getFarmLevelCount(), 10);
    EXPECT_EQ(state.getFarmLevel(), 1);
    EXPECT_EQ(state.m_products[1].price, 12) << "a new player's prices";
    EXPECT_TRUE(std::filesystem::exists(road.userFolder() / "farm-game" / savePath()));
    ProgramRoad::runSeconds(1.0f);
    EXPECT_GT(game.getGameTime(), 0.5f) << "the game object gets its frames";

    game.addFarmExperience(60, true);
    EXPECT_EQ(state.getFarmLevel(), 2);
    closeGameLater();
    ProgramRoad::frame();
    ASSERT_EQ(cGame::getInstance(), nullptr);

    state.reset(true);
    loadGame();
    EXPECT_EQ(state.m_farm_experience, 60);
    EXPECT_EQ(state.m_products[1].price, 12);
}

} // namespace
