// The tutorial's production lesson, its tool shop lesson and the hints of a running game, played on the
// shipped data with the tutorial on from a game that the earlier lessons have already taught: the save
// is the one a player has when the scenario reaches the lesson (its events fired, its levels completed,
// the earlier steps done), written by the game's own save and loaded as any game is.
//
// Steps never raised by any view, and so never met here: 46, 49, 51, 52 and 55.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cPerson.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "game/levels/cLevelComplete.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/TutorialPlayerTest.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/RunningGame.h"

namespace
{

using test::ProgramRoad;
using test::TutorialLessons;

// The scenario's clock a second before the level that opens the tool shop, before the level that opens
// production, and before the levels that follow the fortune.
constexpr float kBeforeToolShop = 32.0f;
constexpr float kBeforeProduction = 35.0f;
constexpr float kAfterTheFortune = 81.0f;
// Steps of the lessons behind the player.
constexpr int kContractLessonEnd = 31;
constexpr int kToolShopLessonStart = 32;
constexpr int kToolShopLessonEnd = 33;
constexpr int kProductionLessonStart = 34;
constexpr int kProductionLessonEnd = 42;
constexpr int kBackToFarmStep = 56;
// "Upgrade a building": a hint that waits for an upgrade the player can make.
constexpr int kUpgradeHintStep = 41;

using test::state;

class TutorialLateLessons : public test::TutorialPlayerTest<>
{
protected:
    // What the player owns by then, on top of what the scenario gave: the market's takings, a filled
    // warehouse.
    static void addSavings()
    {
        sGameState& s = state();
        s.setMoney(s.getMoney() + 400, false);
        s.m_products[0].stock = 10;
        s.m_products[1].stock = 6;
    }

    // Writes the prepared game as the profile's save and starts it from the main menu.
    void startPreparedGame()
    {
        ASSERT_TRUE(saveGame());
        state().reset(true);
        ASSERT_TRUE(road.startGame());
        ASSERT_TRUE(cTutorialManager::getInstance()->isEnabled());
        road.moveMouse(TutorialLessons::kRest);
    }

    // The game closed and loaded again.
    static void reloadGame(void* /*context*/)
    {
        closeGameLater();
        ProgramRoad::frame();
        ASSERT_EQ(cGame::getInstance(), nullptr);
        state().reset(true);
        new cGame;
        ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cPerson::getInstance(); }));
    }
};

TEST_F(TutorialLateLessons, ThePlayerBuysPlacesAndLoadsTheFirstBuilding)
{
    TutorialLessons::playScenarioUntil(kBeforeProduction);
    TutorialLessons::markStepsDone(0, kContractLessonEnd);
    // The level before production opened the tool shop, and its lesson is behind the player too.
    TutorialLessons::markStepsDone(kToolShopLessonStart, kToolShopLessonEnd);
    state().m_tools_flag = 0;
    addSavings();
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());
    ASSERT_EQ(state().m_completed_levels, 9);

    TutorialLessons lessons(road);
    ASSERT_NO_FATAL_FAILURE(lessons.playProductionLesson(&reloadGame, nullptr));
    for (int step = kProductionLessonStart; step <= kProductionLessonEnd; ++step)
    {
        if (step != kUpgradeHintStep)
        {
            EXPECT_TRUE(cTutorialManager::isStepDone(step)) << step;
        }
    }
    EXPECT_TRUE(cTutorialManager::isStepDone(kBackToFarmStep));
    EXPECT_FALSE(cTutorialManager::isStepDone(kUpgradeHintStep)) << "no upgrade could be made yet";

    // Each of the lesson's steps pointed at what its words name, and so did the hints read meanwhile.
    std::set<int> pointing{kBackToFarmStep};
    for (int step = kProductionLessonStart; step <= kProductionLessonEnd; ++step)
        if (step != kUpgradeHintStep)
            pointing.insert(step);
    pointing.insert(lessons.hintsRead().begin(), lessons.hintsRead().end());
    EXPECT_EQ(lessons.pointingStepsChecked(), pointing);
}

// The level that opens the tool shop brings its lesson: the player is shown the shop while the level's
// corn is still to grow, and the lesson completes no level of its own.
TEST_F(TutorialLateLessons, TheToolShopsLessonComesWithTheLevelThatOpensIt)
{
    TutorialLessons::playScenarioUntil(kBeforeToolShop);
    TutorialLessons::markStepsDone(0, kContractLessonEnd);
    addSavings();
    ASSERT_EQ(state().m_tools_flag, 1);
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());

    TutorialLessons lessons(road);
    ASSERT_NO_FATAL_FAILURE(lessons.acceptLevel());
    const std::int32_t completed = state().m_completed_levels;
    EXPECT_EQ(state().m_level.short_level_text, L"Harvest 3 corn.");
    ASSERT_NO_FATAL_FAILURE(lessons.playToolShopLesson());
    EXPECT_TRUE(cTutorialManager::isStepDone(kToolShopLessonEnd));
    EXPECT_EQ(state().m_completed_levels, completed);
    EXPECT_EQ(state().m_level.short_level_text, L"Harvest 3 corn.");
    EXPECT_EQ(state().m_level_accepted, 1) << "the corn is still to grow";
}

// A game left (or killed) under a level's completion window, before its Take: it comes back with that
// level counted and its bonus paid once, and the next level's letter comes, not the same level's again.
TEST_F(TutorialLateLessons, AGameLeftUnderALevelsCompletionComesBackWithTheLevelCountedOnce)
{
    TutorialLessons::playScenarioUntil(kBeforeToolShop);
    TutorialLessons::markStepsDone(0, kToolShopLessonEnd);
    addSavings();
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());
    TutorialLessons lessons(road);
    ASSERT_NO_FATAL_FAILURE(lessons.acceptLevel());
    ASSERT_EQ(state().m_level.short_level_text, L"Harvest 3 corn.");
    const std::int32_t completed = state().m_completed_levels;
    const std::int32_t market_points = state().m_market_experience;
    const std::int32_t money = state().getMoney();

    // The level's three corn harvested: its window opens and waits for the Take.
    constexpr std::int32_t kCorn = 2;
    cGame::getInstance()->countLevelProduct(kCorn, 3);
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cLevelComplete::getInstance()->isShown(); }));
    ASSERT_GT(state().m_bonus_market_experience, 0);
    const std::int32_t bonus = state().m_bonus_market_experience;

    reloadGame(nullptr);
    EXPECT_EQ(state().m_completed_levels, completed + 1);
    EXPECT_EQ(state().m_market_experience, market_points + bonus);
    EXPECT_EQ(state().getMoney(), money);
    ASSERT_TRUE(ProgramRoad::runUntil([] { return state().m_level_announced != 0; }, 30.0f));
    EXPECT_EQ(state().m_level.short_level_text, L"Make 10 hay.") << "the next level's letter";
    EXPECT_EQ(state().m_market_experience, market_points + bonus) << "the bonus was paid once";
}

TEST_F(TutorialLateLessons, TheToolShopLessonAndTheLastHintsComeToAPlayerBehindProduction)
{
    TutorialLessons::playScenarioUntil(kAfterTheFortune);
    TutorialLessons::markStepsDone(0, kContractLessonEnd);
    TutorialLessons::markStepsDone(kProductionLessonStart, kProductionLessonEnd);
    TutorialLessons::markStepsDone(kBackToFarmStep, kBackToFarmStep);
    sGameState& s = state();
    // Production was visited in its lesson: a hay barn stands on the first place.
    s.m_manufacture_flag = 0;
    s.m_building_shop_flag = 0;
    s.m_places[0].type = 0;
    s.m_places[0].level = 0;
    addSavings();
    // The fortune of the level before, and the experience of the harvests and sales of the levels behind.
    s.setMoney(s.getMoney() + 1500, false);
    s.m_farm_experience += 200;
    s.m_market_experience += 100;
    // Plots of ripe and of thirsty grass; the starting scythe is full from the last cut.
    TutorialLessons::growRipeAndThirstyGrass();
    sPlacedObject* scythe = s.findScythe(0);
    ASSERT_NE(scythe, nullptr);
    scythe->harvest[0] = TutorialLessons::firstScytheCapacity();
    ASSERT_EQ(s.m_tools_flag, 2) << "the level before brought the tools";
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());

    TutorialLessons lessons(road);
    const std::int32_t completed = state().m_completed_levels;
    ASSERT_NO_FATAL_FAILURE(lessons.playToolShopLesson());
    // The level after the fortune has a goal of its own: it does not complete the moment it is accepted.
    ASSERT_NO_FATAL_FAILURE(lessons.acceptLevel());
    EXPECT_EQ(state().m_level.tutorial_type, -1);
    ProgramRoad::runSeconds(3.0f);
    EXPECT_EQ(state().m_level_accepted, 1);
    EXPECT_EQ(state().m_completed_levels, completed);
    ASSERT_NO_FATAL_FAILURE(lessons.playFinalHints());

    // The tool shop's steps, the full scythe's and the dry plot's pointed at what their words name, and
    // so did every hint.
    std::set<int> pointing{32, 33, 50, 54};
    pointing.insert(lessons.hintsRead().begin(), lessons.hintsRead().end());
    pointing.erase(TutorialLessons::kClosingStep);
    EXPECT_EQ(lessons.pointingStepsChecked(), pointing);

    // Every lesson is behind the player: the tutorial's closing words came, with their own text, and
    // were read.
    EXPECT_TRUE(lessons.hintsRead().count(TutorialLessons::kClosingStep));
    EXPECT_TRUE(cTutorialManager::isStepDone(TutorialLessons::kClosingStep));
}

// The upgrade's hint waits while the selected building's upgrade is held back for its goods' points, and
// comes, its arrow on the upgrade button within the screen, once the upgrade can be made.
TEST_F(TutorialLateLessons, TheUpgradeHintWaitsForAnUpgradeThePlayerCanMake)
{
    TutorialLessons::playScenarioUntil(kAfterTheFortune);
    TutorialLessons::markStepsDone(0, kContractLessonEnd);
    TutorialLessons::markStepsDone(kProductionLessonStart, kProductionLessonEnd);
    // The other hints and the closing words behind him too: only the upgrade's hint is left.
    TutorialLessons::markStepsDone(kProductionLessonEnd + 1, kBackToFarmStep);
    state().m_tutorial_states[kUpgradeHintStep] = 0;
    sGameState& s = state();
    s.m_manufacture_flag = 0;
    s.m_building_shop_flag = 0;
    s.m_places[0].type = 0;
    s.m_places[0].level = 0;
    s.m_product_experience.assign(s.m_product_experience.size(), 0);
    addSavings();
    s.setMoney(s.getMoney() + 5000, false);
    ASSERT_NO_FATAL_FAILURE(startPreparedGame());

    TutorialLessons lessons(road);
    cManufacture* area = cManufacture::getInstance();
    // To production, past what comes first (an award, a letter's bubble).
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            lessons.readOnPastInterruptions(-1);
            if (!area->isVisible() && !isTutorialStepShowing())
                road.clickElement("GameUI/GameView.xml", "ProducingButton");
            return area->isVisible() && !area->isMoving();
        },
        30.0f));
    // The hay barn chosen on its place (the panel under test is the hint's, not the choosing).
    area->selectPlace(0);
    ASSERT_NE(area->getSelectedHouse(), nullptr);
    ASSERT_TRUE(area->getUpgradeButton()->isVisible());
    ASSERT_FALSE(cTutorialManager::offersItself(*area->getUpgradeButton())) << "its goods need more points";
    ProgramRoad::runSeconds(20.0f);
    EXPECT_NE(cTutorialManager::getInstance()->getCurrentStep(), kUpgradeHintStep)
        << "the hint came for an upgrade the player cannot make";

    // The building's goods earned their points while the player was on the farm.
    ASSERT_TRUE(road.clickElement("GameUI/GameView.xml", "FarmButton"));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !area->isVisible(); }, 5.0f));
    s.m_product_experience.assign(s.m_product_experience.size(), 100000);
    ASSERT_TRUE(road.clickElement("GameUI/GameView.xml", "ProducingButton"));
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return area->isVisible() && !area->isMoving(); }, 10.0f));
    area->selectPlace(-1);
    area->selectPlace(0);
    ASSERT_TRUE(lessons.waitForStep(kUpgradeHintStep, 20.0f));
    EXPECT_TRUE(cTutorialManager::offersItself(*area->getUpgradeButton()));
    EXPECT_EQ(cTutorialManager::getInstance()->getCommonTooltip().getTarget(), area->getUpgradeButton());
    EXPECT_TRUE(lessons.pointingStepsChecked().count(kUpgradeHintStep)) << "its arrow was looked at";

    // The player closes the panel (a click on the production area's free ground): the hint goes with it,
    // no arrow left at the empty spot, and comes again with the panel.
    road.clickAt(Vector2(400.0f, 450.0f));
    road.moveMouse(TutorialLessons::kRest);
    ASSERT_FALSE(area->getUpgradeButton()->isVisible()) << "the panel closed";
    ASSERT_TRUE(ProgramRoad::runUntil([] { return !isTutorialStepShowing(); }, 5.0f)) << "the hint stays";
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    EXPECT_TRUE(test::drawnQuadsOf(*cTutorialManager::getInstance()->getCommonTooltip().getArrow()).empty())
        << "an arrow stays where the panel stood";
    EXPECT_FALSE(cTutorialManager::isStepDone(kUpgradeHintStep));
    area->selectPlace(0);
    ASSERT_TRUE(lessons.waitForStep(kUpgradeHintStep, 20.0f)) << "the hint comes again with the panel";
    ASSERT_NO_FATAL_FAILURE(lessons.readOn());
    EXPECT_TRUE(TutorialLessons::waitUntilDone(kUpgradeHintStep));
}

} // namespace
