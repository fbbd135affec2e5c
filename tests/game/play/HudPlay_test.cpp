// A player's road through the HUD on the shipped data: the in-game menu from the HUD's button, seeds
// from the seed shop and a better scythe from the tool shop, each opened by its button on the farm.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/play/cGameView.h"
#include "game/screens/cPreload.h"
#include "game/state/sGameState.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"

namespace
{

using test::ProgramRoad;

using HudPlay = test::PlayedGameTest<>;

TEST_F(HudPlay, TheMenuButtonPausesTheGameAndTheShopsSellSeedsAndTools)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    cGame& game = *cGame::getInstance();
    sGameState& s = *sGameState::instance();
    ASSERT_NE(cGameView::getInstance(), nullptr);

    // The in-game menu, from the HUD's button, and back.
    ASSERT_TRUE(road.clickElement("gameUI/GameView.xml", "MainMenuButton"));
    cGameMenu* menu = ProgramRoad::waitForScreen<cGameMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(game.isPaused());
    road.click(menu->getButton(cGameMenu::Continue));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !game.isPaused() && !menu->isVisible(); }));

    // Seeds: the farm's seed button, then the first seed.
    s.m_seeds_flag = 0;
    s.setMoney(1000, false);
    cGameView::getInstance()->refreshScene();
    ASSERT_TRUE(road.clickElement("GameUI/farm.xml", "SeedBuyButton"));
    cSeedMarket& seeds = *cSeedMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return seeds.isVisible() && !seeds.isMoving(); }));
    EXPECT_TRUE(game.isPaused());
    const std::size_t objects = s.m_objects.size();
    road.click(seeds.getSlot(0).substrate);
    ASSERT_EQ(s.m_objects.size(), objects + 1);
    EXPECT_EQ(s.m_objects.back().kind, sPlacedObject::kSeedPackage);
    EXPECT_EQ(s.m_objects.back().seed_kind, 1);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !seeds.isVisible(); }));
    EXPECT_FALSE(game.isPaused());
    // The package hangs on the cursor and takes the next press: it is set down on the grass first.
    road.handClickAt(test::kOpenGround);
    EXPECT_EQ(s.m_objects.back().drag_state, sPlacedObject::kLying);
    EXPECT_EQ(s.getMoney(), 1000 - game.getSeedInfo(0).cost);
    s.setMoney(1000, false);

    // A better scythe: the farm's tool button, then the first scythe.
    s.m_tools_flag = 0;
    s.m_farm_experience = game.getFarmLevels()[2].threshold;
    ASSERT_EQ(s.getFarmLevel(), 4);
    cGameView::getInstance()->refreshScene();
    ASSERT_TRUE(road.clickElement("GameUI/farm.xml", "InstrumentBuyButton"));
    cInstrumentMarket& tools = *cInstrumentMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return tools.isVisible() && !tools.isMoving(); }));
    road.click(tools.getPage(cInstrumentMarket::ScythePage).slots.at(0).substrate);
    EXPECT_EQ(s.getMoney(), 1000 - game.getScytheInfo(1).cost);
    EXPECT_EQ(s.findBestScythe()->model, 1);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !tools.isVisible(); }));
    EXPECT_FALSE(game.isPaused());
    EXPECT_TRUE(cGameView::getInstance()->getMenuButton()->isEnabled());
}

} // namespace
