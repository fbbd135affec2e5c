// Every window of the game opened over every scene while the scene is busy: the farm with the farmer at
// work and a plot's tip up, the market full of customers with their bubbles, production at work. The
// draw pass hands the views to the recording device in depth order; nothing of the scene may come after
// the window's backdrop (its largest picture: the panel, or the shade that dims the scene).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Program.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cViewRegistry.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGameView.h"
#include "game/screens/cHelp.h"
#include "game/screens/cOptions.h"
#include "game/state/sGameState.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cProductButton.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cWareDetail.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cInstrument.h"
#include "game/awards/cAwards.h"
#include "game/levels/cExperienceInfo.h"
#include "game/scenario/cGameplay.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cTaskLetter.h"
#include "tests/support/GameWindows.h"
#include "tests/support/SceneLayering.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::ProgramRoad;

class WindowsOverScenes : public test::PlayedGameTest<>
{
protected:
    static sGameState& state() { return *sGameState::instance(); }

    // Opens each window over the scene and checks the draw order.
    void checkEveryWindowOver(const char* scene)
    {
        for (const test::sWindowCase& window_case : test::kGameWindows)
        {
            if (window_case.farm_only && std::string(scene) != "farm")
                continue;
            SCOPED_TRACE(std::string(window_case.name) + " over the " + scene);
            Engine::cView* window = window_case.open(road);
            ASSERT_NE(window, nullptr) << "the window did not open";
            test::waitUntilOpen(window);
            const test::sLayering seen = test::layering(*window);
            EXPECT_FALSE(seen.backdrop.empty()) << "the window draws nothing";
            EXPECT_GT(seen.scene_views_below, 0) << "the scene is not drawn under the window";
            std::string above;
            for (const std::string& view : seen.scene_views_above)
                above += "\n  " + view;
            EXPECT_TRUE(seen.scene_views_above.empty())
                << "drawn above the window's " << seen.backdrop << ":" << above;
            test::closeGameWindow(window);
        }
    }
};

TEST_F(WindowsOverScenes, NoViewOfABusySceneIsDrawnAboveAnyWindow)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    // The scenario's own events stay out: the test opens the windows itself.
    delete cGameplay::getInstance();
    sGameState& s = state();
    s.m_money = 2000;
    s.m_seeds_flag = 0;
    s.m_tools_flag = 0;
    s.m_market_flag = 0;
    s.m_building_shop_flag = 2;
    // The player's stall holds goods at their base price, and customers come often.
    s.m_customer_interval = 2.0f;
    s.m_customer_timer = 0.2f;
    sCounterState& stall = s.m_counters[0];
    for (int shelf = 0; shelf < stall.shelves; ++shelf)
    {
        const auto at = static_cast<std::size_t>(shelf);
        stall.shelf[at].product = shelf;
        stall.shelf[at].count = 40;
        s.m_products[at].base_price = 10;
        s.m_products[at].price = 10;
        s.m_products[at].demand = 5.0f;
    }
    s.m_products[0].stock = 20;
    cGameView::getInstance()->refreshScene();
    cMarket::getInstance()->refreshCounters();

    // The farm: the farmer takes the spade and digs the plot the player clicked, and the tip of the plot
    // under the cursor is up.
    const sPlacedObject* spade = s.findObjectOrNull(sGameState::kStartSpadeUid);
    ASSERT_TRUE(spade && spade->view);
    road.click(spade->view);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return s.m_carried_object == sGameState::kStartSpadeUid; }))
        << "the farmer takes the spade";
    cFarm& farm = *cFarm::getInstance();
    std::vector<cFarmField*> plots;
    farm.getOwnedFields(plots);
    ASSERT_GE(plots.size(), 2u);
    road.click(plots[0]);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return s.m_person_mode == 0; })) << "the farmer digs";
    road.moveMouse(plots[1]->getPosition());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cFieldTip::getInstance()->getChildAlpha() > 0.0f; }, 5.0f))
        << "no plot tip came up";
    checkEveryWindowOver("farm");

    // The market: customers walk in and think of what they want above their heads.
    cGameView::onMarketClick(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
    cMarket& market = *cMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f));
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return market.getCustomerViews().size() >= 4;
        },
        300.0f))
        << "customers: " << market.getCustomerViews().size() << ", paused " << cGame::getInstance()->isPaused();
    checkEveryWindowOver("market");

    // Production: a hay barn built on the first place and loaded with grass.
    cGameView::onProducingClick(cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene));
    cManufacture& area = *cManufacture::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return area.isVisible() && !area.isMoving(); }, 5.0f));
    area.setCarriedBuilding(0);
    road.clickAt(area.getHouse(0)->getPosition());
    ASSERT_EQ(s.m_places[0].type, 0);
    ProgramRoad::runUntil(
        [this]
        {
            road.answerAwardOnScreen();
            return cGame::getInstance()->isEnabled() && !cAwards::getInstance();
        },
        30.0f);
    road.clickAt(area.getHouse(0)->getAddDepotButton()->getPosition());
    EXPECT_GT(s.m_places[0].loaded, 0) << "the barn is not at work";
    checkEveryWindowOver("production area");
}

} // namespace
