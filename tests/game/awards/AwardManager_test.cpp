/*
 * Runs the award manager against the shipped awards file and against small ones written by the
 * tests. Rows are matched to awards by position and give the thresholds; in a running game the
 * manager compares statistics with them, marks an award earned and presents it, and the award
 * counts as shown once that is over. One award is presented at a time, so others wait for a later
 * frame. A test's own file must be written before the engine or game starts. Tests on the bare
 * engine create a manager themselves, while a started game brings its own.
 */
#include "game/awards/cAwardManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/iXML.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/ResourceReport.h"
#include "game/simulation/SimulationSteps.h"
#include "game/awards/AwardRules.h"
#include "game/awards/AwardsFile.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardPanel.h"
#include "game/awards/cAwards.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/game/awards/AwardsFixture.h"

namespace
{

using test::AwardsTest;

// An awards file of the given rows (inner text of "Awards"); the root's keys as given.
std::string awardsFile(const std::string& rows, const std::string& root_keys = R"(Visible="1" Enable="1")")
{
    return "<AwardsScreen " + root_keys + "><Awards>" + rows + "</Awards></AwardsScreen>";
}

TEST_F(AwardsTest, TheManagerReadsTheShippedThresholdsByPositionAndIsOnlyOne)
{
    startEngine();
    cAwardManager manager;
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_TRUE(manager.isVisible());
    EXPECT_EQ(manager.getThreshold(0), 25);
    EXPECT_EQ(manager.getThreshold(15), 1);
    EXPECT_EQ(manager.getThreshold(AwardRules::kTaskStreakAward), 10);
    // Awards run from 0 to 25, so 26 is one past the end, and asking for it gives 0.
    EXPECT_EQ(manager.getThreshold(26), 0);
    for (std::size_t award = 0; award < kAwardCount; ++award)
    {
        EXPECT_EQ(manager.getEntry(award).award_index, static_cast<int>(award));
        EXPECT_EQ(manager.getEntry(award).test, AwardRules::testOf(award));
    }
    try
    {
        cAwardManager second;
        ADD_FAILURE() << "one manager per game";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "Object already exist.");
    }
}

TEST_F(AwardsTest, MissingRowsAndKeysLeaveZeroAndTheRootSwitchesTheManager)
{
    // Row 1 has no keys and there is no row 3, so both end at 0, while the negative number in row
    // 2 is kept as written.
    writeData(AwardsFile::kName, awardsFile(R"(<A data00="7" data01="3"/><A/><A data00="-4"/>)"));
    startEngine();
    {
        // The inner scope ends this manager before shutdown() and before the next one is made,
        // whose constructor would throw while this one lives.
        cAwardManager manager;
        EXPECT_EQ(manager.getEntry(0).threshold, 7);
        EXPECT_EQ(manager.getEntry(0).second_value, 3);
        EXPECT_EQ(manager.getEntry(1).threshold, 0);
        EXPECT_EQ(manager.getEntry(2).threshold, -4);
        EXPECT_EQ(manager.getEntry(3).threshold, 0);
        EXPECT_TRUE(manager.isEnabled());
    }
    shutdown();
    writeData(AwardsFile::kName, "<AwardsScreen Visible=\"1\"><Other data00=\"5\"/></AwardsScreen>");
    startEngine();
    cAwardManager manager;
    EXPECT_EQ(manager.getEntry(0).threshold, 0) << "no Awards element";
    EXPECT_FALSE(manager.isEnabled()) << "without Enable the manager takes no frames";
}

TEST_F(AwardsTest, WithoutItsFileTheManagerStaysOffAndTheStatisticsKeepCounting)
{
    for (const std::string& text : {std::string(), std::string("<AwardsScreen Visible=\"1\"")})
    {
        writeData(AwardsFile::kName, text);
        cGame& game = startGame();
        // With the shipped file this progress would meet award 15's threshold of 1 and earn it;
        // with no usable file the count must stay untouched.
        stat(15).progress = 1;
        test::ProgramRoad::runSeconds(1.0f);
        EXPECT_FALSE(cAwardManager::getInstance()->isEnabled());
        EXPECT_EQ(cAwardManager::getInstance()->getFlyingAward(), nullptr);
        EXPECT_EQ(stat(15).earned, 0);
        EXPECT_EQ(stat(15).progress, 1);
        EXPECT_TRUE(game.isEnabled());
        shutdown();
    }
}

TEST_F(AwardsTest, AThresholdThatIsNotANumberIsLoggedAndLeftAtZero)
{
    writeData(AwardsFile::kName, awardsFile(R"(<A data00="many" data01="3"/><A data00="12"/>)"));
    startEngine();
    // The capture has to exist before the manager, because the file is read and the complaint
    // logged while the manager is constructed.
    const uitest::ErrorLogCapture log;
    cAwardManager manager;
    EXPECT_EQ(manager.getEntry(0).threshold, 0);
    EXPECT_EQ(manager.getEntry(0).second_value, 3);
    EXPECT_EQ(manager.getEntry(1).threshold, 12);
    EXPECT_TRUE(log.mentions(std::string(AwardsFile::kName) + "\": data00=\"many\"")) << log.text();
}

TEST_F(AwardsTest, AMissingFileIsLoggedNamingIt)
{
    writeData(AwardsFile::kName, "");
    startEngine();
    const uitest::ErrorLogCapture log;
    cAwardManager manager;
    EXPECT_TRUE(log.mentions(AwardsFile::kName)) << log.text();
}

// The manager of a running game, on the shipped file, with the game's frames.
class AwardPresentationTest : public AwardsTest
{
protected:
    cAwardManager& manager() { return *cAwardManager::getInstance(); }
    cAward* flying() { return manager().getFlyingAward(); }
    // Frames until no award is presented.
    bool finishPresentation()
    {
        return test::ProgramRoad::runUntil(
            [this]
            {
                // The screen and panel are looked up again at each check, since they may not exist
                // yet. Once the panel is visible and no longer fading, OK is pressed by calling
                // the button's callback directly, without a mouse event; frames then go on until
                // flying() is null.
                cAwards* screen = cAwards::getInstance();
                if (screen && screen->getPanel() && screen->getPanel()->isVisible() && !screen->getPanel()->isFading())
                    cAwards::getInstance()->getPanel()->getOkButton()->getClickCallback()(
                        screen->getPanel()->getOkButton());
                return !flying();
            },
            30.0f);
    }
};

TEST_F(AwardPresentationTest, ZeroThresholdAwardsComeOneAtATimeInAwardOrder)
{
    // A progress of 0 already meets a threshold of 0, so awards 0 and 2 are due from the first
    // frame, while award 1 lacks 5.
    writeData(AwardsFile::kName, awardsFile(R"(<A data00="0"/><A data00="5"/><A data00="0"/>)"));
    startGame();
    test::ProgramRoad::frame();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->getAwardId(), 0);
    EXPECT_EQ(stat(0).earned, 1);
    EXPECT_EQ(stat(2).earned, 0) << "awards after the presented one wait untested";
    ASSERT_TRUE(finishPresentation());
    EXPECT_EQ(stat(0).shown, 1);
    test::ProgramRoad::frame();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->getAwardId(), 2) << "award 1 is not reached, award 2 has threshold 0";
    EXPECT_EQ(stat(1).earned, 0);
}

TEST_F(AwardPresentationTest, TheChampionComesWithTheTwentyFourthAwardAndTheSecretNever)
{
    startGame();
    // Of awards 0 to 24 the loop marks 23 as earned and shown, leaving out award 7 and the one
    // that is never written. Award 7 then becomes the 24th, which sets the champion's progress to
    // 1; the champion itself waits until award 7 has been presented.
    for (std::size_t award = 0; award < 25; ++award)
        if (award != AwardRules::kNeverWrittenAward && award != 7)
            stat(award) = {1, 1, 0, 0};
    stat(7).progress = 1000;
    test::ProgramRoad::frame();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->getAwardId(), 7);
    EXPECT_EQ(stat(AwardRules::kChampionAward).progress, 1);
    EXPECT_EQ(stat(AwardRules::kChampionAward).earned, 0) << "earned in a later frame";
    ASSERT_TRUE(finishPresentation());
    test::ProgramRoad::frame();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->getAwardId(), 25);
    EXPECT_EQ(stat(AwardRules::kNeverWrittenAward).earned, 0);
}

TEST_F(AwardPresentationTest, NoAwardIsTestedWhileTheGameIsPaused)
{
    cGame& game = startGame();
    // Paused before the progress is set, so no running frame can test award 15 in between. Its
    // threshold is 1, and the first frame after the pause earns it.
    game.setPause(true);
    stat(15).progress = 1;
    test::ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(stat(15).earned, 0);
    EXPECT_EQ(flying(), nullptr);
    game.setPause(false);
    test::ProgramRoad::frame();
    EXPECT_EQ(stat(15).earned, 1);
    ASSERT_NE(flying(), nullptr);
    game.setPause(true);
    test::ProgramRoad::runSeconds(1.0f);
    EXPECT_NE(flying()->getState(), cAward::Growing) << "a running presentation goes on while paused";
    game.setPause(false);
}

TEST_F(AwardPresentationTest, AnAwardEarnedButNeverShownIsPresentedFirstWithoutATest)
{
    // A game that ended during the presentation of award 12 (its statistic has moved on since).
    startGame();
    // Earned is 1 and shown is 0, with no progress, so it is the earned mark and not the statistic
    // that brings the award back.
    stat(12) = {1, 0, 0, 0};
    stat(15).progress = 1;
    test::ProgramRoad::frame();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->getAwardId(), 12);
    EXPECT_EQ(stat(15).earned, 0);
    ASSERT_TRUE(finishPresentation());
    EXPECT_EQ(stat(12).shown, 1);
    test::ProgramRoad::frame();
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->getAwardId(), 15);
}

TEST_F(AwardPresentationTest, TheTaskStreakIsArmedByTheQueueLength)
{
    startGame();
    sGameState& state = *sGameState::instance();
    const int threshold = manager().getThreshold(AwardRules::kTaskStreakAward);
    ASSERT_GT(threshold, 1);
    // Queues one task fewer than the threshold: 9 for the shipped 10. The next queueTask() reaches
    // it and arms the streak, and only then does countTaskStreak(true) add to the progress.
    for (int task = 1; task < threshold; ++task)
        state.queueTask(sTask());
    state.countTaskStreak(true);
    EXPECT_EQ(stat(21).progress, 0) << "a short queue counts nothing";
    EXPECT_EQ(state.m_task_streak, 0);
    state.queueTask(sTask());
    EXPECT_EQ(state.m_task_streak, 1);
    state.countTaskStreak(true);
    state.countTaskStreak(true);
    EXPECT_EQ(stat(21).progress, 2);
    state.countTaskStreak(false);
    EXPECT_EQ(stat(21).progress, 0);
    EXPECT_EQ(state.m_task_streak, 0);
    // Set by hand while the streak is disarmed, to show that the next arming wipes an old count
    // instead of continuing from 5.
    stat(21).progress = 5;
    state.queueTask(sTask());
    EXPECT_EQ(stat(21).progress, 0) << "arming starts the count afresh";
}

// The watering (14) and production (22) timers count whole seconds while their flag stays set; the
// award comes at the manager's first test after the count reaches its threshold.
TEST_F(AwardPresentationTest, TheTimedAwardsComeWhenTheirWholeSecondsReachTheThreshold)
{
    startGame();
    sGameState& state = *sGameState::instance();
    // Flag and seconds are references into the game state, so writing through a Timer, even a
    // const one, changes the state itself.
    struct Timer
    {
        std::size_t award;
        std::uint8_t& flag;
        float& seconds;
    };
    for (const Timer& timer : {Timer{14, state.m_all_watered, state.m_all_watered_time},
                               Timer{22, state.m_all_producing, state.m_all_producing_time}})
    {
        const int threshold = manager().getThreshold(timer.award);
        ASSERT_GT(threshold, 1);
        timer.flag = 1;
        // For a threshold of 10 the clock starts at 9.25; half a second later it is 9.75, which
        // counts as 9, and the next half makes 10.25, which counts as 10. Quarters and halves are
        // exact in float at this size, so rounding cannot shift the result.
        timer.seconds = static_cast<float>(threshold) - 0.75f;
        runAwardTimers(0.5f);
        manager().update();
        EXPECT_EQ(stat(timer.award).progress, threshold - 1);
        EXPECT_EQ(stat(timer.award).earned, 0) << timer.award;
        runAwardTimers(0.5f);
        EXPECT_EQ(stat(timer.award).progress, threshold);
        manager().update();
        EXPECT_EQ(stat(timer.award).earned, 1) << timer.award;
        // Award 22 would not be tested while award 14 is still being presented.
        ASSERT_TRUE(finishPresentation());
    }
}

TEST_F(AwardPresentationTest, FullyEquippedNeedsARunningGame)
{
    // No game has been started yet, so the check must leave the statistic alone; after startGame()
    // the same 0 comes from the equipment not being at its top.
    checkFarmFullyEquipped();
    EXPECT_EQ(stat(9).progress, 0);
    startGame();
    checkFarmFullyEquipped();
    EXPECT_EQ(stat(9).progress, 0) << "no warehouse or water source at their top";
}

// ---- the shipped content

TEST_F(AwardsTest, EveryShippedAwardHasItsRowTextsAndReachableThreshold)
{
    startEngine();
    Engine::iXML* root = Engine::iResourceManager::getInstance()->getXML(AwardsFile::kName);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AwardsFile::rowCount(*root), 26);
    for (int award = 0; award < 26; ++award)
    {
        Engine::iXML* row = nullptr;
        ASSERT_TRUE(AwardsFile::findRow(*root, award, row)) << award;
        for (const wchar_t* key : {L"PanelText", L"Congratulation", L"DescText", L"data00"})
            EXPECT_FALSE(row->getAttribute(key).empty()) << award;
        int threshold = 0;
        parseInt(threshold, row->getAttribute(L"data00"));
        // A threshold of 0 is met by a fresh statistic, as in the zero-threshold test above.
        // Awards with another test are left out, since this reasoning is about atLeast alone.
        if (AwardRules::testOf(static_cast<std::size_t>(award)) == &AwardRules::atLeast)
        {
            EXPECT_GT(threshold, 0) << "award " << award << " would come at once";
        }
        Engine::iXML* effect = nullptr;
        ASSERT_TRUE(row->getChild("Effect", effect)) << award;
        // Starting from 0 makes a row without a usable loop count fail the check for at least one.
        int loops = 0;
        parseInt(loops, effect->getAttribute(L"loop_count"));
        EXPECT_GE(loops, 1) << award;
        Engine::iXML* button = nullptr;
        ASSERT_TRUE(row->getChild("Button", button)) << award;
    }
    // Released last, because the loop reaches the rows through this root.
    root->release();
}

} // namespace
