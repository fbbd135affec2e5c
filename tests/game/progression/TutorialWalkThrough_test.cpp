// The tutorial as a new player meets it, on the shipped data with the tutorial on: a new profile starts a
// game, and the player does, with the scripted mouse on the fake clock, what each bubble asks. Every step
// shows its own text from the shipped steps file; the views refuse what does not belong to the step on
// screen; the game is closed and loaded again between the two first lessons and goes on where it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/kernel/cXML.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/core/SaveGame.h"
#include "game/core/ScreenFlow.h"
#include "game/core/cGame.h"
#include "game/core/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/progression/cAim.h"
#include "game/progression/cComicsTooltip.h"
#include "game/progression/cCommonTooltip.h"
#include "game/progression/cLevelInfoTutorialLesson.h"
#include "game/progression/cLevelInfoTutorialLessonComplete.h"
#include "game/progression/cTaskLetter.h"
#include "game/progression/cTutorialManager.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::ProgramRoad;

// Away from the farm's objects, where the cursor rests between clicks.
const Vector2 kRest(790.0f, 590.0f);

sGameState& state()
{
    return *sGameState::instance();
}

cTutorialManager& tutorial()
{
    return *cTutorialManager::getInstance();
}

class TutorialWalkThrough : public test::PlayedGameTest<>
{
protected:
    void SetUp() override
    {
        test::PlayedGameTest<>::SetUp();
        test::switchTutorialOnIn(road.dataFolder());
        const std::string file = (road.dataFolder() / "Tutorial/Tutorial.xml").string();
        const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
        Engine::iXML* tips = nullptr;
        ASSERT_TRUE(root->getChild("Tips", tips) && tips);
        for (std::size_t n = 0; n < tips->getChildCount(); ++n)
        {
            Engine::iXML* row = nullptr;
            ASSERT_TRUE(tips->getChildAt(n, row) && row);
            texts.push_back(row->getAttribute(L"Text"));
        }
        ASSERT_EQ(texts.size(), 57u);
    }

    // Frames until the step shows, reading on past the scenario's speech bubbles; then its text is the
    // file's own.
    ::testing::AssertionResult waitForStep(int step, float seconds = 120.0f)
    {
        const bool shown = ProgramRoad::runUntil(
            [&]
            {
                road.answerAwardOnScreen();
                readOnPastScenarioBubble();
                return tutorial().getCurrentStep() == step && tutorial().getCommonTooltip().isShown();
            },
            seconds);
        if (!shown)
            return ::testing::AssertionFailure() << "step " << step << " did not come; step "
                                                 << tutorial().getCurrentStep() << " shows";
        const std::wstring& text = tutorial().getCommonTooltip().getText()->getText();
        if (text != texts[static_cast<std::size_t>(step)])
            return ::testing::AssertionFailure() << "step " << step << " speaks another step's text";
        return ::testing::AssertionSuccess();
    }

    // Frames until the step is done and its bubble gone.
    static ::testing::AssertionResult waitUntilDone(int step, float seconds = 60.0f)
    {
        if (ProgramRoad::runUntil([&] { return cTutorialManager::isStepDone(step) && tutorial().getCurrentStep() != step; },
                                  seconds))
            return ::testing::AssertionSuccess();
        const sGameState& s = state();
        return ::testing::AssertionFailure() << "step " << step << " did not close; the farmer's state "
                                             << s.getPersonMode() << ", in hand " << s.getJobKind() << ", pot "
                                             << s.getPotWater() << ", tasks " << s.m_tasks.size();
    }

    void readOnPastScenarioBubble()
    {
        if (tutorial().getCurrentStep() != cTutorialManager::kScenarioTooltip)
            return;
        cComicsTooltip& bubble = tutorial().getComicsTooltip();
        if (bubble.isShown() && !bubble.isFading())
            road.click(bubble.getContinueButton());
    }

    // A click where the showing bubble's arrow points: on its target.
    void clickTarget()
    {
        Engine::cView* target = tutorial().getCommonTooltip().getTarget();
        ASSERT_NE(target, nullptr) << "step " << tutorial().getCurrentStep() << " points at nothing";
        auto* control = dynamic_cast<Engine::cControl*>(target);
        ASSERT_NE(control, nullptr);
        road.click(control);
        road.moveMouse(kRest);
    }

    // The announced lesson: its letter clicked, its window's OK.
    void acceptLesson(int letter_step_shown)
    {
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                readOnPastScenarioBubble();
                return state().m_level_announced != 0 && cTaskLetter::getInstance()->getState() == cTaskLetter::Shown;
            },
            120.0f));
        if (letter_step_shown >= 0)
        {
            ASSERT_TRUE(waitForStep(letter_step_shown));
        }
        road.click(cTaskLetter::getInstance());
        cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return lesson->isFullyShown(); }, 5.0f));
        road.click(lesson->getOkButton());
        ASSERT_EQ(state().m_level_accepted, 1);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !lesson->isShown(); }, 5.0f));
        road.moveMouse(kRest);
    }

    // The lesson's completion window comes and its OK takes the bonus.
    void takeCompletion()
    {
        cLevelInfoTutorialLessonComplete* completion = cLevelInfoTutorialLessonComplete::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                road.answerAwardOnScreen();
                return completion->isFullyShown();
            },
            20.0f));
        const std::int32_t completed = state().m_completed_levels;
        road.click(completion->getOkButton());
        EXPECT_EQ(state().m_completed_levels, completed + 1);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !completion->isShown(); }, 5.0f));
        road.moveMouse(kRest);
    }

    std::vector<std::wstring> texts;
};

TEST(ShippedTutorial, ANewPlayerGetsTheTutorial)
{
    const std::string file = std::string(FARM_DATA_DIR) + "/sys/constants.xml";
    const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
    Engine::iXML* section = nullptr;
    ASSERT_TRUE(root->getChild("Tutorial", section) && section);
    EXPECT_EQ(section->getAttribute(L"enable"), L"1");
}

TEST_F(TutorialWalkThrough, ANewPlayerIsLedThroughTheWateringAndHarvestLessons)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    ASSERT_TRUE(tutorial().isEnabled()) << "a new player gets the tutorial";
    road.moveMouse(kRest);

    // Lesson 0: the letter, the goal panel's task button, the well and four plots watered.
    acceptLesson(0);
    EXPECT_TRUE(cTutorialManager::isStepDone(0));
    ASSERT_TRUE(waitForStep(1));
    // The well does not serve before the goal panel's step is done: the farmer walks there for nothing.
    road.click(cWaterSource::getInstance());
    road.moveMouse(kRest);
    ProgramRoad::runSeconds(10.0f);
    EXPECT_NE(state().getJobKind(), sGameState::kHoldsPot);
    EXPECT_EQ(tutorial().getCurrentStep(), 1);
    road.click(cAim::getInstance()->getTaskButton());
    ASSERT_TRUE(waitUntilDone(1));
    cLevelInfoTutorialLesson* status = cLevelInfoTutorialLesson::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return status->isFullyShown(); }, 5.0f));
    road.click(status->getOkButton());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !status->isShown(); }, 5.0f));
    road.moveMouse(kRest);

    ASSERT_TRUE(waitForStep(2));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cWaterSource::getInstance());
    clickTarget();
    ASSERT_TRUE(waitUntilDone(2));
    EXPECT_EQ(state().getJobKind(), sGameState::kHoldsPot);
    for (int step = 3; step <= 6; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(waitForStep(step));
        clickTarget();
        ASSERT_TRUE(waitUntilDone(step));
    }
    takeCompletion();

    // The game closed and loaded again: the lessons done stay done and the next one comes.
    closeGameLater();
    ProgramRoad::frame();
    ASSERT_EQ(cGame::getInstance(), nullptr);
    state().reset(true);
    loadGame();
    for (int step = 0; step <= 6; ++step)
        EXPECT_TRUE(cTutorialManager::isStepDone(step)) << step;
    EXPECT_FALSE(cTutorialManager::isStepDone(7));
    new cGame;
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cPerson::getInstance(); }));
    road.moveMouse(kRest);

    // Lesson 1: the scythe, three cuts of the ripe grass, the harvest into the warehouse.
    acceptLesson(-1);
    ASSERT_TRUE(waitForStep(7));
    clickTarget();
    ASSERT_TRUE(waitUntilDone(7));
    for (int step = 8; step <= 10; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(waitForStep(step, 240.0f));
        clickTarget();
        ASSERT_TRUE(waitUntilDone(step));
    }
    ASSERT_TRUE(waitForStep(11));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cWareHouse::getInstance());
    clickTarget();
    ASSERT_TRUE(waitUntilDone(11));
    EXPECT_GT(state().getStock(0), 0);
    takeCompletion();
}

} // namespace
