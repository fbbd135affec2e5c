// The HUD's Menu or a scene button pressed while a bought building hangs on the cursor: the menu opens or
// the scene changes, and that is the press's one answer, with no words about where buildings go.

#include <gtest/gtest.h>

#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGameView.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/FarmIds.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RisingWords.h"

namespace
{

using test::kHayBarn;
using test::ManufactureTest;

TEST_F(ManufactureTest, MenuPressedWhileCarryingABuildingOpensTheMenuAlone)
{
    startArea();
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    area().setCarriedBuilding(kHayBarn);
    const Engine::cButtonPrototype& menu = *cGameView::getInstance()->getMenuButton();
    ASSERT_TRUE(menu.isVisible());

    const test::sPressOutcome outcome = test::pressAndWatch(road, menu.getPosition());
    EXPECT_EQ(outcome.answers & ~test::kChange, test::kWindow) << outcome.describe();
    EXPECT_EQ(outcome.words, L"");
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn) << "the building was dropped";
    EXPECT_EQ(state().getMoney(), 1000);
}

} // namespace

namespace
{

// A scene button pressed while a bought building hangs on the cursor: the scene changes, and that is
// the press's one answer; no words about where buildings go. The building is put down with the scene
// left: back in production nothing hangs on the cursor, and nothing was paid.
class SceneButtonWhileCarrying : public ManufactureTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SceneButtonWhileCarrying, ChangesTheSceneAlone)
{
    startArea([](sGameState& s) { s.m_market_flag = 0; });
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    area().setCarriedBuilding(kHayBarn);
    const Engine::cButtonPrototype& button = *cGameView::getInstance()->getSceneButton(GetParam());
    ASSERT_TRUE(button.isVisible());

    const test::sPressOutcome outcome = test::pressAndWatch(road, button.getPosition());
    EXPECT_EQ(outcome.answers & ~test::kChange, test::kScene) << outcome.describe();
    EXPECT_EQ(outcome.words, L"");
    EXPECT_EQ(area().getCarriedBuilding(), -1) << "the building went with the scene";
    EXPECT_EQ(state().getMoney(), 1000);
}

INSTANTIATE_TEST_SUITE_P(FarmAndMarket, SceneButtonWhileCarrying,
                         ::testing::Values(cGameView::FarmScene, cGameView::MarketScene),
                         [](const auto& info)
                         { return info.param == cGameView::FarmScene ? "Farm" : "Market"; });

} // namespace
