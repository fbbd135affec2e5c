// The goal panel over its shipped layout: shown only while a level runs, the remaining tasks packed in
// task order, the entry of a just-delivered task kept while its icon flies, and the task button.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/effects/cMowProductEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/ChildViews.h"
#include "tests/support/TextExtent.h"
#include "tests/support/TutorialSwitch.h"
#include "tests/game/levels/LevelWindowsFixture.h"

namespace
{

using test::LevelWindowsTest;
using test::ProgramRoad;
using test::sScreenBox;

class GoalPanelTest : public LevelWindowsTest
{
protected:
    // The windows must be started first, as the panel's instance is dereferenced at once.
    cAim& startWithPanel()
    {
        startWithWindows();
        return *cAim::getInstance();
    }

    // Counts the greeting effects currently among the parent's children; the count falls to zero
    // again when they have ended.
    static int sparklesOn(Engine::cView& parent)
    {
        return static_cast<int>(test::childrenOfType<cNewControlEffect>(parent).size());
    }

    // The shown entries' texts, first to last.
    static std::wstring shownCounts(cAim& aim)
    {
        std::wstring texts;
        // A hidden entry adds a dash, so the text shows which places are empty and not only which
        // counts are present.
        for (std::size_t i = 0; i < cAim::kTaskCount; ++i)
            texts += aim.getTask(i).icon->isShown() ? aim.getTask(i).count_text->getText() + L" " : L"- ";
        return texts;
    }
};

TEST_F(GoalPanelTest, ThePanelShowsOnlyWhileALevelIsAnnouncedAndAccepted)
{
    cAim& aim = startWithPanel();
    sGameState& state = *sGameState::instance();
    announce(makeLevel({{3, 2}}));
    // All four combinations are tried, and only both flags together may show the panel.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& [announced, accepted] : cases)
    {
        // The flags are written straight into the state, so the panel learns of them only through
        // refreshTasks().
        state.m_level_announced = static_cast<std::uint8_t>(announced);
        state.m_level_accepted = static_cast<std::uint8_t>(accepted);
        aim.refreshTasks();
        EXPECT_EQ(aim.isShown(), announced && accepted) << announced << accepted;
    }
    EXPECT_EQ(aim.getTutorialText()->getText(), L"Grow.");
}

TEST_F(GoalPanelTest, TheRemainingTasksFillTheFirstEntriesInTaskOrder)
{
    cAim& aim = startWithPanel();
    cGame& game = *cGame::getInstance();
    // Each pair is a count and a product, with kMoney in place of a product for a money task.
    // Tasks 0 and 2 have nothing left, so tasks 1 and 3 move up into entries 0 and 1.
    run(makeLevel({{0, sLevelGoal::kMoney}, {5, 3}, {0, 7}, {2, sLevelGoal::kMoney}}));
    aim.refreshTasks();
    EXPECT_EQ(shownCounts(aim), L"x5 x2 - - - - ");
    EXPECT_EQ(aim.getTask(0).icon->getPicture(), game.getProductIcon(3).getPicture());
    EXPECT_EQ(aim.getTask(0).icon->getSize(), Vector2(28.0f, 28.0f));
    EXPECT_EQ(aim.getTask(1).icon->getSize(), Vector2(24.0f, 24.0f)) << "a money task takes MonetaSize";
    EXPECT_NE(aim.getTask(1).icon->getPicture(), aim.getTask(0).icon->getPicture());
    // The entries stand at the six TaskPoses.
    EXPECT_EQ(aim.getTask(4).icon->getPosition(), Vector2(232.0f + 192.0f, 572.0f));
}

TEST_F(GoalPanelTest, ADeliveredTaskKeepsItsHiddenEntryWhileItsIconFlies)
{
    cAim& aim = startWithPanel();
    sGameState& state = *sGameState::instance();
    run(makeLevel({{0, sLevelGoal::kMoney}, {5, 3}, {0, 7}, {2, sLevelGoal::kMoney}}));
    // Empties the task as a delivery would. Without the flight started next, refreshTasks() would
    // give its entry to the task after it.
    state.m_level.tasks[1].count = 0;
    aim.startTaskFlight(1, 1.5f, nullptr);
    aim.refreshTasks();
    struct Step
    {
        float seconds;
        std::wstring counts;
    };
    // The times add up: the checks come at 0, 1.2 and 1.7 seconds. The flight lasts 1.5, so only
    // at the last one does the money task move into the first entry.
    const Step steps[] = {{0.0f, L"- x2 - - - - "}, {1.2f, L"- x2 - - - - "}, {0.5f, L"x2 - - - - - "}};
    for (const Step& step : steps)
    {
        ProgramRoad::runSeconds(step.seconds);
        EXPECT_EQ(shownCounts(aim), step.counts) << "after " << step.seconds;
    }
}

TEST_F(GoalPanelTest, TheGamesDeliveriesFlyToTheEntryOfTheirTask)
{
    cAim& aim = startWithPanel();
    cGame& game = *cGame::getInstance();
    run(makeLevel({{0, 1}, {5, 3}, {6, 4}}));
    aim.refreshTasks();
    // Two of product 4 are delivered, so the third task goes from 6 to 4.
    game.countLevelProduct(4, 2);
    // Task 2 stands in the second entry (the empty first task takes none).
    EXPECT_EQ(aim.getTask(2).flying, 1);
    // No frame has run since the delivery, so the whole lifetime of the effect is still left.
    EXPECT_FLOAT_EQ(aim.getTask(2).flight_time_left, game.getAfterMowEffect()->getEffectLifeTime());
    ASSERT_NE(aim.getTask(2).flying_effect, nullptr);
    // The flight is kept under the number of the task, but the icon under that of the entry it
    // stands in. Here task 2 is shown in entry 1, so the two indexes differ.
    EXPECT_EQ(static_cast<cMowProductEffect*>(aim.getTask(2).flying_effect)->getPosition(),
              aim.getTask(1).icon->getPosition());
    EXPECT_EQ(shownCounts(aim), L"x5 x4 - - - - ");
}

TEST_F(GoalPanelTest, TheTaskButtonOpensTheLevelsStatusButNothingWhilePaused)
{
    cAim& aim = startWithPanel();
    cGame& game = *cGame::getInstance();
    run(makeLevel({{3, 2}}));
    aim.refreshTasks();
    game.setPause(true);
    EXPECT_FALSE(aim.isEnabled()) << "the panel holds still while paused";
    // The handler is called directly, past the disabled panel, to show that it does nothing by
    // itself while the game is paused.
    cAim::onTaskButtonClick(aim.getTaskButton());
    EXPECT_FALSE(cLevelStatus::getInstance()->isShown());
    game.setPause(false);
    EXPECT_TRUE(aim.isEnabled());
    ASSERT_TRUE(aim.getTaskButton()->isEnabled());
    road.click(aim.getTaskButton());
    EXPECT_TRUE(cLevelStatus::getInstance()->isShown());
    // The window has to finish its fade-in before its button is clicked, and its fade-out before
    // the next part, which expects it hidden.
    settle(*cLevelStatus::getInstance());
    road.click(cLevelStatus::getInstance()->getOkButton());
    settle(*cLevelStatus::getInstance());

    // The same button leads to another window when the running level is a lesson.
    run(makeLesson(2));
    aim.refreshTasks();
    road.click(aim.getTaskButton());
    EXPECT_TRUE(cLevelInfoTutorialLesson::getInstance()->isShown());
    EXPECT_FALSE(cLevelStatus::getInstance()->isShown());
}

TEST_F(GoalPanelTest, ACompletedLevelHidesThePanel)
{
    cAim& aim = startWithPanel();
    run(makeLevel({{1, 2}}));
    aim.refreshTasks();
    ASSERT_TRUE(aim.isShown());
    // One unit of product 2 is all the level asks for. The panel must hide through the delivery
    // itself, as refreshTasks() is not called again.
    cGame::getInstance()->countLevelProduct(2, 1);
    EXPECT_FALSE(aim.isShown());
    EXPECT_TRUE(cLevelComplete::getInstance()->isShown());
}

TEST_F(GoalPanelTest, ComingOnScreenBeforeTheTutorialTeachesTheTaskButtonTheButtonSparklesOnce)
{
    // The switch has to be set in the data folder before the program starts; the assertion below
    // confirms that it took effect.
    test::switchTutorialOnIn(road.dataFolder());
    cAim& aim = startWithPanel();
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    ASSERT_TRUE(tutorial.isEnabled());
    struct Case
    {
        const char* what;
        bool task_button_taught;
        int sparkles;
    };
    const Case cases[] = {{"not yet taught", false, 1}, {"already taught", true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Step 1 is the one that teaches the task button. Each case sets it explicitly, so neither
        // depends on what the other left behind.
        if (c.task_button_taught)
            cTutorialManager::setStepDone(1);
        else
            tutorial.resetStep(1);
        run(makeLevel({{3, 2}}));
        // Hidden first, so that the refresh really brings the panel on screen and does not find it
        // there already.
        aim.hide();
        aim.refreshTasks();
        ASSERT_TRUE(aim.isVisible());
        // A second show() on a visible panel must not start a second greeting.
        aim.show();
        EXPECT_EQ(sparklesOn(aim), c.sparkles) << "one greeting for one showing";
        // Waiting for the end also keeps these sparkles out of the next case's count.
        EXPECT_TRUE(ProgramRoad::runUntil([&] { return sparklesOn(aim) == 0; }, 10.0f)) << "the sparkles end";
    }
}

TEST_F(GoalPanelTest, WithoutTheTutorialThePanelComesOnScreenWithoutSparkles)
{
    cAim& aim = startWithPanel();
    // The same steps as in the test before, but with the tutorial off as started, so the missing
    // sparkles can only come from that.
    ASSERT_FALSE(cTutorialManager::getInstance()->isEnabled());
    run(makeLevel({{3, 2}}));
    aim.hide();
    aim.refreshTasks();
    ASSERT_TRUE(aim.isVisible());
    EXPECT_EQ(sparklesOn(aim), 0);
}

// A long count pushes the entries after it to the right: no count runs under the next icon, and the
// scenario's largest tasks stay on the panel.
TEST_F(GoalPanelTest, ALongCountMovesTheNextEntryClearOfIt)
{
    cAim& aim = startWithPanel();
    // The panel's first decoration is the plate that every count must stay on.
    const sScreenBox plate = test::controlBox(*dynamic_cast<Engine::cControl*>(aim.getDecorations().front()));
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, int>> tasks;
    };
    // The cases run from long to short on one panel, so the last one also shows that entries
    // pushed aside earlier return.
    const Case cases[] = {
        {"money first", {{12000, sLevelGoal::kMoney}, {40, 60}}},
        {"four goods", {{60, 51}, {50, 52}, {50, 53}, {50, 54}}},
        {"the most money and goods", {{25000, sLevelGoal::kMoney}, {60, 51}, {60, 52}, {60, 53}}},
        {"short counts", {{5, 3}, {2, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        run(makeLevel(c.tasks));
        aim.refreshTasks();
        for (std::size_t i = 0; i < cAim::kTaskCount; ++i)
        {
            const sAimTask& entry = aim.getTask(i);
            // Hidden entries have no count on screen that could overlap anything.
            if (!entry.icon->isShown())
                continue;
            const sScreenBox count = test::textBox(*entry.count_text);
            EXPECT_TRUE(plate.holds(count, 0.0f)) << i << ": " << count << " on " << plate;
            // The bound is checked before the next entry is fetched, since the last entry has no
            // neighbour.
            if (i + 1 < cAim::kTaskCount && aim.getTask(i + 1).icon->isShown())
            {
                EXPECT_FALSE(count.overlaps(test::controlBox(*aim.getTask(i + 1).icon))) << i;
            }
        }
    }
    // The first entry stands at its pose; a hidden one is back at its own.
    EXPECT_EQ(aim.getTask(0).icon->getPosition(), Vector2(232.0f, 572.0f));
    // The last case fills two entries only, so the sixth is hidden and stands at its own pose, 5 x
    // 48 = 240 to the right of the first.
    EXPECT_EQ(aim.getTask(5).icon->getPosition(), Vector2(232.0f + 240.0f, 572.0f));
}

} // namespace
