// Presses on the market lessons' bubbles and on the windows the lessons keep open, made as a hand makes
// them: each gets exactly one answer. A press on a bubble is the bubble's alone (its Continue reads on;
// its words or face say what it waits for) and no control beneath it answers as well; the stall's OK and
// the contract windows' close buttons, held by the lesson, say why over themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialRoadTest.h"

// Named apart: the other played tests of the batch keep names of their own.
namespace bubble_presses
{
namespace
{

using test::kChange;
using test::kNoAnswer;
using test::kWords;
using test::ProgramRoad;
using test::state;
using test::tutorial;
using test::TutorialLessons;

constexpr int kMarketSquareStep = 13;
constexpr int kStockShelfStep = 15;
constexpr int kPriceStep = 17;
const std::wstring kBubbleFirst = L"First do what the bubble asks";
const std::wstring kContinueFirst = L"First click Continue";

class BubblePresses : public test::TutorialRoadTest<>
{
protected:
    void follow(int step) { lessons->follow(step); }

    // The market's greeting on screen, fully in.
    void reachTheMarketsGreeting()
    {
        ASSERT_NO_FATAL_FAILURE(startPreparedGame(&TutorialLessons::prepareSellingLesson));
        ASSERT_NO_FATAL_FAILURE(follow(12));
        ASSERT_NO_FATAL_FAILURE(waitForBubble(kMarketSquareStep));
    }

    // Into the stall, up to the step.
    void reachStallStep(int step)
    {
        ASSERT_NO_FATAL_FAILURE(reachTheMarketsGreeting());
        lessons->readOn();
        ASSERT_NO_FATAL_FAILURE(follow(14));
        ASSERT_TRUE(ProgramRoad::runUntil([] { return cExchange::getInstance()->isFullyShown(); }, 5.0f));
        for (int next : {15, 16, 15, 17})
        {
            if (next == step)
                break;
            ASSERT_NO_FATAL_FAILURE(follow(next));
        }
        ASSERT_NO_FATAL_FAILURE(waitForBubble(step));
    }

    static void waitForBubbleStill()
    {
        const cCommonTooltip& bubble = tutorial().getCommonTooltip();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return bubble.isVisible() && !bubble.isFading(); }, 5.0f));
    }
    void waitForBubble(int step)
    {
        ASSERT_TRUE(lessons->waitForStep(step));
        ASSERT_NO_FATAL_FAILURE(waitForBubbleStill());
    }

    // Points of the bubble's picture, off its Continue, where a control beneath shows the cursor.
    static std::vector<Vector2> bubblePointsOverControls()
    {
        const cCommonTooltip& bubble = tutorial().getCommonTooltip();
        const Engine::cPicture& image = *bubble.getTooltipImage();
        const Vector2 half = image.getSize() / 2.0f;
        std::vector<Vector2> points;
        for (const Vector2& point :
             test::gridPoints(10.0f, image.getPosition().x - half.x, image.getPosition().y - half.y,
                              image.getPosition().x + half.x, image.getPosition().y + half.y))
        {
            if (!image.containsPoint(point) || bubble.getContinueButton()->hitTest(point))
                continue;
            for (const Engine::cButtonPrototype* control : test::controlsReactingAt(point))
                if (control != bubble.getContinueButton())
                {
                    points.push_back(point);
                    break;
                }
        }
        return points;
    }

    // Continue pressed: the bubble closing is its one answer; no order, other window, scene or words come
    // with it.
    void expectContinueAnsweredAlone(int step)
    {
        const Vector2 at = tutorial().getCommonTooltip().getContinueButton()->getPosition();
        const test::sPressOutcome outcome = test::pressAndWatch(road, at);
        EXPECT_EQ(outcome.answers & ~kChange, test::kWindow) << outcome.describe();
        EXPECT_TRUE(TutorialLessons::waitUntilDone(step));
    }

    // Presses a few of the bubble's points over controls: each says what the bubble waits for, alone, and
    // the step stays.
    void expectWordsAloneOnTheBubble(int step, const std::wstring& words)
    {
        const std::vector<Vector2> points = bubblePointsOverControls();
        ASSERT_FALSE(points.empty()) << "the bubble lies over no control";
        for (std::size_t i = 0; i < points.size(); i += 1 + points.size() / 4)
        {
            const test::sPressOutcome outcome = test::pressAndWatch(road, points[i]);
            EXPECT_EQ(outcome.answers, kWords)
                << "at (" << points[i].x << ", " << points[i].y << "): " << outcome.describe();
            EXPECT_EQ(outcome.words, words);
            EXPECT_EQ(tutorial().getCurrentStep(), step);
            ProgramRoad::runSeconds(1.0f);
        }
    }
};

// ---- the bubble's own presses -------------------------------------------------------------------------

TEST_F(BubblePresses, TheMarketsGreetingOverTheSquareAsksForContinueAlone)
{
    ASSERT_NO_FATAL_FAILURE(reachTheMarketsGreeting());
    expectWordsAloneOnTheBubble(kMarketSquareStep, kContinueFirst);
}

TEST_F(BubblePresses, ContinueOverTheStallsEmptyPlacesReadsOnAndNothingBeneathItAnswers)
{
    // The prices' bubble stands over the stall's empty ware places, which answer a press of their own.
    ASSERT_NO_FATAL_FAILURE(reachStallStep(kPriceStep));
    expectContinueAnsweredAlone(kPriceStep);
}

// ---- the windows the lessons keep open ----------------------------------------------------------------

TEST_F(BubblePresses, TheStallsOkWhileAnotherStepShowsSaysSoOverItself)
{
    ASSERT_NO_FATAL_FAILURE(reachStallStep(kStockShelfStep));
    cExchange* stall = cExchange::getInstance();
    const test::sPressOutcome outcome = test::pressAndWatch(road, stall->getOkButton()->getPosition());
    EXPECT_EQ(outcome.answers, kWords) << outcome.describe();
    EXPECT_EQ(outcome.words, kBubbleFirst);
    ProgramRoad::runSeconds(1.0f);
    EXPECT_TRUE(stall->isFullyShown());
    EXPECT_EQ(tutorial().getCurrentStep(), kStockShelfStep);
}

TEST_F(BubblePresses, TheContractWindowsCloseButtonsSayTheLessonWaitsForTheirYes)
{
    ASSERT_NO_FATAL_FAILURE(reachStallStep(kPriceStep));
    for (int step : {17, 18, 19})
        ASSERT_NO_FATAL_FAILURE(follow(step));
    ASSERT_NO_FATAL_FAILURE(lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(lessons->acceptLevel());
    ASSERT_NO_FATAL_FAILURE(follow(27));
    ASSERT_NO_FATAL_FAILURE(follow(28));

    struct sRow
    {
        int step;
        cKontraktDialog* dialog;
    };
    for (const sRow& row :
         {sRow{29, cAddLevelInfo::getInstance()}, sRow{31, cAddLevelConfirm::getInstance()}})
    {
        SCOPED_TRACE("step " + std::to_string(row.step));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return row.dialog->isFullyShown(); }, 5.0f));
        ASSERT_NO_FATAL_FAILURE(waitForBubble(row.step));
        const test::sPressOutcome outcome =
            test::pressAndWatch(road, row.dialog->getNoButton()->getPosition());
        EXPECT_EQ(outcome.answers, kWords) << outcome.describe();
        EXPECT_EQ(outcome.words, kBubbleFirst);
        ProgramRoad::runSeconds(1.0f);
        EXPECT_TRUE(row.dialog->isFullyShown());
        ASSERT_NO_FATAL_FAILURE(follow(row.step));
        if (row.step == 29)
        {
            ASSERT_NO_FATAL_FAILURE(follow(30));
        }
    }
}

} // namespace
} // namespace bubble_presses
