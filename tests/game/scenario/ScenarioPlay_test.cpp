// The shipped scenario played from a new game, tutorial on and off: each level's letter is clicked and
// its announcement accepted with OK, its tasks are delivered through the game's level goals or its
// lesson's steps are done in order, its completion is taken with OK, and the unlocks arrive in order
// without the scenario stalling, while customers, a task customer among them, come to the market.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGame.h"
#include "game/screens/cPreload.h"
#include "game/state/sGameState.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwardPanel.h"
#include "game/awards/cAwards.h"
#include "game/scenario/cGameplay.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

// The program's road over the shipped data folder: a new player starts a game from the main menu.
using ScenarioPlay = test::PlayedGameTest<::testing::TestWithParam<bool>>;

TEST_P(ScenarioPlay, TheFirstFifteenLevelsPlayThroughInOrder)
{
    const bool tutorial_on = GetParam();
    startProgram(road.params());
    ASSERT_NE(test::ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    cGame& game = *cGame::getInstance();
    if (!tutorial_on)
        delete cTutorialManager::getInstance();
    sGameState& s = *sGameState::instance();
    int done_steps = 0;
    // Customers come to the market square once prices and demand are set; the contract lesson sends a
    // task customer.
    bool customers_came = false;
    bool task_customer_came = false;
    const auto watchCustomers = [&]
    {
        customers_came = customers_came || !s.m_customers.empty();
        for (const sCustomerState& customer : s.m_customers)
            task_customer_came = task_customer_came || customer.isContract();
    };

    for (std::int32_t number = 0; number < 15; ++number)
    {
        SCOPED_TRACE("level " + std::to_string(number));
        // Meanwhile the player visits what is new, as its scene marks it (the tutorial waits for that).
        ASSERT_TRUE(test::ProgramRoad::runUntil(
            [&]
            {
                for (std::int32_t* flag : {&s.m_manufacture_flag, &s.m_building_shop_flag, &s.m_tools_flag})
                    if (*flag == 2)
                        *flag = 0;
                road.answerAwardOnScreen();
                watchCustomers();
                return s.m_level_announced != 0;
            },
            120.0f));
        ASSERT_EQ(s.m_level.level_number, number);
        // The letter flies in; its click opens the level's announcement, whose OK accepts it.
        cTaskLetter* letter = cTaskLetter::getInstance();
        ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return letter->getState() == cTaskLetter::Shown; }, 10.0f));
        road.click(letter);
        cLevelInfoBase* announcement = s.m_level.tutorial_type == -1
                                           ? static_cast<cLevelInfoBase*>(cLevelInfo::getInstance())
                                           : static_cast<cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance());
        ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return announcement->isFullyShown(); }, 5.0f));
        road.click(announcement->getOkButton());
        ASSERT_EQ(s.m_level_accepted, 1);
        ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return !announcement->isShown(); }, 5.0f));
        // Nested events fire on the level's clock.
        test::ProgramRoad::runSeconds(1.0f);
        if (s.m_level.tutorial_type >= 0)
        {
            if (tutorial_on)
                for (const int last = sLevelAvailableEvent::lessonStep(s.m_level.tutorial_type); done_steps <= last;
                     ++done_steps)
                    s.m_tutorial_states[done_steps] = 2;
        }
        else
            for (const sLevelGoal& task : s.m_level.tasks)
            {
                if (task.count == 0)
                    continue;
                if (task.product == sLevelGoal::kMoney)
                    game.countLevelMoney(task.count);
                else
                    game.countLevelProduct(task.product, task.count);
            }
        ASSERT_TRUE(test::ProgramRoad::runUntil(
            [&]
            {
                road.answerAwardOnScreen();
                watchCustomers();
                return s.m_level_announced == 0;
            },
            120.0f));
        // The completion window pays the bonuses on OK and lets the game run on.
        cLevelInfoBase* completion = s.m_level.tutorial_type == -1
                                         ? static_cast<cLevelInfoBase*>(cLevelComplete::getInstance())
                                         : static_cast<cLevelInfoBase*>(cLevelInfoTutorialLessonComplete::getInstance());
        const std::int32_t completed = s.m_completed_levels;
        ASSERT_TRUE(test::ProgramRoad::runUntil(
            [&]
            {
                road.answerAwardOnScreen();
                return completion->isFullyShown();
            },
            10.0f));
        road.click(completion->getOkButton());
        EXPECT_EQ(s.m_completed_levels, completed + 1);
        ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return !completion->isShown(); }, 5.0f));

        // Money, prices and demand came before the first level; the seed shop (level 2), the tool shop
        // (level 8, before production) and production (level 9, which brings customers for hay: its
        // demand 0.02 becomes 2.0) open in order: 1 means not available yet.
        EXPECT_EQ(s.m_products[1].base_price, 12);
        const float demand_sum = number >= 9 ? 6.9f - 0.02f + 2.0f : 6.9f;
        EXPECT_NEAR(s.m_customer_interval, 60.0f / demand_sum, 0.01f) << "a minute over the demands' sum";
        EXPECT_EQ(s.m_seeds_flag != 1, number >= 2);
        EXPECT_EQ(s.m_manufacture_flag != 1, number >= 9);
        EXPECT_EQ(s.m_tools_flag != 1, number >= 8);
    }
    EXPECT_EQ(s.m_luxury_flag, 2);
    EXPECT_GT(s.getMoney(), 0);
    EXPECT_TRUE(customers_came);
    EXPECT_TRUE(task_customer_came);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, ScenarioPlay, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "on" : "off"; });

} // namespace
