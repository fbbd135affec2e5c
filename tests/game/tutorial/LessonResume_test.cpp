// Every lesson left in the middle and started again: from the save the running game wrote (as a game
// that was killed leaves it), and once more after the game was left to the main menu. The game comes
// back on the farm, and the bubble that leads on shows at once there, its arrow on a control the player
// can press on the farm or the HUD, without his having to open another scene first. (The contract
// lesson, whose customer must stand in the market, is played into and resumed in MarketLessonResume.)

#include <gtest/gtest.h>

#include <string>

#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/ScreenFlow.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialRoadTest.h"

// Named apart: the other played tests of the batch keep names of their own.
namespace lesson_resume
{
namespace
{

using test::ProgramRoad;
using test::state;
using test::tutorial;
using test::TutorialLessons;

// How soon after the game is built again the bubble that leads on must show: at once, as a player sees it.
constexpr float kAtOnce = 2.0f;
// The level whose letter opens production and its lesson.
constexpr std::int32_t kProductionLevel = 9;

const Engine::cView* well()
{
    return cWaterSource::getInstance();
}

const Engine::cView* seedShopButton()
{
    return cFarm::getInstance()->getSeedBuyButton();
}

const Engine::cView* marketButton()
{
    return cGameView::getInstance()->getSceneButton(cGameView::MarketScene);
}

const Engine::cView* productionButton()
{
    return cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene);
}

// ---- the games as they were left --------------------------------------------------------------------

// The watering lesson: the letter read, the goal shown; the can not yet filled.
void wateringBeforeTheWell()
{
    TutorialLessons::playScenarioIntoLevel(0);
    TutorialLessons::markStepsDone(0, 1);
}

// The watering lesson with the can filled once: the first plot is asked for.
void wateringTheFirstPlot()
{
    TutorialLessons::playScenarioIntoLevel(0);
    TutorialLessons::markStepsDone(0, 2);
}

// The seed lesson with the seed shop open: its package not yet bought.
void seedShopLeftOpen()
{
    TutorialLessons::playScenarioIntoLevel(2);
    TutorialLessons::markStepsDone(0, 11);
    TutorialLessons::markStepsDone(20, 20);
    state().m_products[0].stock = 3;
}

// The selling lesson with the stall's window open, nothing on its shelves yet.
void stallLeftOpen()
{
    TutorialLessons::playScenarioIntoLevel(3);
    TutorialLessons::markStepsDone(0, 14);
    TutorialLessons::markStepsDone(20, 26);
    state().m_products[0].stock = 3;
    // The level's window opened the market.
    state().m_market_flag = 2;
}

// The production lesson with the building shop open, no building bought yet.
void buildingShopLeftOpen()
{
    TutorialLessons::playScenarioIntoLevel(kProductionLevel);
    TutorialLessons::markStepsDone(0, 35);
    sGameState& s = state();
    s.m_tools_flag = 0;
    // The lesson's level opened production, and the lesson went in: no longer new.
    s.m_building_shop_flag = 0;
    s.m_manufacture_flag = 0;
    s.setMoney(s.getMoney() + 400, false);
    s.m_products[0].stock = 10;
}

// The production lesson with the building placed on the first place, its first job not yet started.
void buildingPlacedNotLoaded()
{
    buildingShopLeftOpen();
    TutorialLessons::markStepsDone(36, 38);
    sProductionPlace& first = state().m_places[0];
    first.state = sProductionPlace::kPlayersPlace;
    first.type = 0;
    first.level = 0;
}

struct sLesson
{
    const char* name;
    void (*prepare)();
    // The step that leads on, and what its arrow points at.
    int step;
    const Engine::cView* (*target)();
};

const sLesson kLessons[] = {
    {"WateringBeforeTheWell", wateringBeforeTheWell, 2, well},
    {"WateringTheFirstPlot", wateringTheFirstPlot, 3, nullptr},
    {"MowingTheSecondSheaf", TutorialLessons::prepareMowingLessonsSecondCut, 9, nullptr},
    {"SeedShopLeftOpen", seedShopLeftOpen, 20, seedShopButton},
    {"StallLeftOpen", stallLeftOpen, 12, marketButton},
    {"BuildingShopLeftOpen", buildingShopLeftOpen, 34, productionButton},
    {"BuildingPlacedNotLoaded", buildingPlacedNotLoaded, 34, productionButton},
};

class LessonResume : public test::TutorialRoadTest<::testing::TestWithParam<sLesson>>
{
protected:
    // Within a moment of the game being built, the lesson's step shows on the farm with its arrow on a
    // control on screen (the row's own, where it names one).
    static ::testing::AssertionResult leadsOnAtOnce(const sLesson& lesson)
    {
        ProgramRoad::runUntil([&] { return tutorial().getCurrentStep() == lesson.step; }, kAtOnce);
        if (tutorial().getCurrentStep() != lesson.step)
            return ::testing::AssertionFailure()
                   << "step " << tutorial().getCurrentStep() << " shows, not " << lesson.step;
        if (!cFarm::getInstance()->isVisible())
            return ::testing::AssertionFailure() << "the game did not come back on the farm";
        const Engine::cView* target = tutorial().getCommonTooltip().getTarget();
        if (!target || !cTutorialManager::offersItself(*target))
            return ::testing::AssertionFailure() << "step " << lesson.step << " points at nothing to press";
        if (lesson.target && target != lesson.target())
            return ::testing::AssertionFailure() << "step " << lesson.step << " points elsewhere";
        return ::testing::AssertionSuccess();
    }
};

TEST_P(LessonResume, TheBubbleThatLeadsOnShowsAtOnceOnTheFarm)
{
    const sLesson& lesson = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPreparedGame(lesson.prepare));
    EXPECT_TRUE(leadsOnAtOnce(lesson)) << "started from the save of the running game";

    ASSERT_NO_FATAL_FAILURE(closeAndBuildAgainFromSave());
    EXPECT_TRUE(leadsOnAtOnce(lesson)) << "started again after a leave to the main menu";
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonResume, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<sLesson>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lesson_resume
