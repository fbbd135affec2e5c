// The selling lesson with the stall's window open: the lesson's bubbles leave in sight what its steps
// speak of (the window's titles, the warehouse's wares, the shelves in use), and a press beside the window,
// on the HUD or the square, is refused in words where it was made while the lesson keeps the window open.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/cTextLine.h"
#include "game/economy/cExchange.h"
#include "game/economy/cShelfButton.h"
#include "game/economy/cWarePlaceButton.h"
#include "game/play/cGameView.h"
#include "game/simulation/GameRules.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cTutorialManager.h"
#include "engine/kernel/TextUtils.h"
#include "game/tutorial/cCommonTooltip.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialRoadTest.h"

// Named apart: the other played tests of the batch keep names of their own.
namespace stall_lesson_window
{
namespace
{

using test::ProgramRoad;
using test::state;
using test::tutorial;
using test::TutorialLessons;

constexpr int kMarketButtonStep = 12;
constexpr int kOpenStallStep = 14;
constexpr int kStockShelfStep = 15;
constexpr int kPriceStep = 17;
constexpr int kStallOkStep = 18;

class StallLessonWindow : public test::TutorialRoadTest<>
{
protected:
    void follow(int step) { lessons->follow(step); }

    // The stall opened by the lesson, its first step showing.
    void openTheStall()
    {
        ASSERT_NO_FATAL_FAILURE(startPreparedGame(&TutorialLessons::prepareSellingLesson));
        ASSERT_NO_FATAL_FAILURE(follow(kMarketButtonStep));
        ASSERT_TRUE(lessons->waitForStep(13));
        lessons->readOn();
        ASSERT_NO_FATAL_FAILURE(follow(kOpenStallStep));
        ASSERT_TRUE(lessons->waitForStep(kStockShelfStep));
        ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
    }
};

// What of the window the bubble showing now covers, by name; empty when it leaves all of it in sight.
std::vector<std::string> coveredByTheBubble(const cExchange& stall)
{
    const std::vector<RectF> areas = tutorial().getShowingBubbleAreas();
    // The bubble's picture and the tutor's face: the arrow lies on what the step points at.
    const std::vector<RectF> bubble(areas.begin(), areas.begin() + std::min<std::size_t>(areas.size(), 2));
    std::vector<std::string> covered;
    const auto check = [&](const Engine::cView* view, const std::string& name)
    {
        const auto* control = dynamic_cast<const Engine::cControl*>(view);
        if (!control || !control->isVisible())
            return;
        for (const RectF& part : bubble)
            if (rectsIntersect(part, controlRect(*control)))
            {
                covered.push_back(name);
                return;
            }
    };
    for (const Engine::cView* decoration : stall.getDecorations())
        if (const auto* title = dynamic_cast<const Engine::cTextLine*>(decoration))
            check(title, "the title \"" + wideToNarrow(title->getText()) + "\"");
    for (std::size_t w = 0; w < stall.getWareSlotCount(); ++w)
        check(stall.getWareSlot(w).subst, "ware " + std::to_string(w));
    for (std::size_t s = 0; s < stall.getShelfSlotCount(); ++s)
        check(stall.getShelfSlot(s).button, "shelf " + std::to_string(s));
    return covered;
}

TEST_F(StallLessonWindow, TheBubblesLeaveTheTitlesWaresAndShelvesInSight)
{
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    const cExchange& stall = *cExchange::getInstance();
    for (int step : {kStockShelfStep, 16, kStockShelfStep, kPriceStep, kStallOkStep})
    {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(lessons->waitForStep(step));
        ASSERT_TRUE(ProgramRoad::runUntil([] { return !tutorial().getCommonTooltip().isFading(); }, 5.0f));
        EXPECT_EQ(coveredByTheBubble(stall), std::vector<std::string>{});
        if (step != kStallOkStep)
        {
            ASSERT_NO_FATAL_FAILURE(follow(step));
        }
    }
}

// A press on the HUD's farm button or on the square beside the window, as a hand makes it, while the lesson
// asks for a ware on the shelf: the bubble's words rise where it was made, and the window, the scene and
// the step stay.
TEST_F(StallLessonWindow, APressBesideTheWindowIsRefusedWhereItIsMade)
{
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    const cExchange& stall = *cExchange::getInstance();
    const Vector2 presses[] = {cGameView::getInstance()->getSceneButton(cGameView::FarmScene)->getPosition(),
                               Vector2(40.0f, 300.0f), Vector2(760.0f, 560.0f)};
    for (const Vector2& at : presses)
    {
        SCOPED_TRACE("a press at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
        const RectF pressed = test::pressedArea(at);
        const test::sPressOutcome outcome = test::pressAndWatch(road, at);
        road.moveMouse(TutorialLessons::kRest);
        EXPECT_EQ(outcome.answers, test::kWords) << outcome.describe();
        EXPECT_EQ(outcome.words, L"First do what the bubble asks");
        EXPECT_TRUE(test::wordsNextToPress(outcome, at, pressed));
        ProgramRoad::runSeconds(1.0f);
        EXPECT_TRUE(stall.isFullyShown()) << "the stall stays open";
        EXPECT_EQ(test::readAnswerMarks().scene, cGameView::MarketScene);
        EXPECT_EQ(tutorial().getCurrentStep(), kStockShelfStep);
    }
}

} // namespace
} // namespace stall_lesson_window
