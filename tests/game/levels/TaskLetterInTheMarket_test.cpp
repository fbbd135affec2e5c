// A level announced while the player is in the market: the task letter comes to the HUD there as on the
// farm, drawn over the square and its stalls, and stays drawn when the player goes back to the farm.

#include <gtest/gtest.h>

#include <string>

#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "tests/game/levels/LevelWindowsFixture.h"
#include "tests/support/DrawnTextFaces.h"
#include "tests/support/ScreenPoints.h"

namespace task_letter_in_the_market
{
namespace
{

using test::LevelWindowsTest;
using test::ProgramRoad;

// The scene shown with its HUD button, as a hand clicks it, once it has slid in.
void goToScene(ProgramRoad& road, int scene, Engine::cMovableBack& view)
{
    road.handClickAt(cGameView::getInstance()->getSceneButton(scene)->getPosition());
    road.moveMouse(test::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return view.isVisible() && !view.isMoving(); }, 10.0f));
}

// What the player sees of the letter in the frame drawn now: "" when its picture shows, uncovered.
std::string letterHidden(const cTaskLetter& letter)
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    return test::pictureHidden(letter);
}

TEST_F(LevelWindowsTest, ALetterThatCameInTheMarketIsDrawnThereAndOnTheFarm)
{
    startWithWindows();
    cTaskLetter& letter = *cTaskLetter::getInstance();
    sGameState::instance()->m_market_flag = 0;
    cGameView::getInstance()->refreshScene();
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::MarketScene, *cMarket::getInstance()));
    announce(makeLevel({{3, 2}}));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::Shown; }, 5.0f))
        << "the letter comes in the market";
    EXPECT_EQ(letterHidden(letter), "") << "in the market";
    EXPECT_TRUE(letter.isActive()) << "it pulses there as on the farm";
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::FarmScene, *cFarm::getInstance()));
    EXPECT_EQ(letter.getState(), cTaskLetter::Shown);
    EXPECT_EQ(letterHidden(letter), "") << "on the farm";

    // The planted fault: the letter drawn under the market's square is seen.
    ASSERT_NO_FATAL_FAILURE(goToScene(road, cGameView::MarketScene, *cMarket::getInstance()));
    const float depth = letter.getDeep();
    letter.setDeep(-20000.0f);
    EXPECT_NE(letterHidden(letter), "");
    letter.setDeep(depth);
}

} // namespace
} // namespace task_letter_in_the_market
