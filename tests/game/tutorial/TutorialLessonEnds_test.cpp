// A lesson that ends on the farmer's deed ends when the deed shows: its "Lesson complete!" window opens
// once the farmer's job is over and the frame drawn shows what he did (the fourth plot watered drawn
// wet, the sheaves landed in the warehouse, the crop in the ground). One row per such lesson, played as a
// player takes it: the frame the record changes (the lesson's last step done) does not yet show the
// deed, so a window opened then would come too early; the frame the window opens does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/economy/cSeedMarket.h"
#include "game/effects/cFlyProductIcon.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cOverlayPicture.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/TutorialRoadTest.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"

// Named, as the tests are compiled together in batches: its helpers keep apart from the other files'.
namespace lesson_ends
{

using test::ProgramRoad;
using test::TutorialLessons;
using test::state;
using test::tutorial;

class TutorialLessonEnds;

// One lesson that ends on the farmer's deed.
struct sDeedRow
{
    const char* name;
    // The lesson's last step: the player's click on its target is the deed.
    int last_step;
    // Plays from a new profile until the last step shows.
    void (*bring)(TutorialLessonEnds& test);
    // What the frame drawn shows of the deed, beyond the farmer at rest.
    ::testing::AssertionResult (*shown)(const TutorialLessonEnds& test);
};

void PrintTo(const sDeedRow& row, std::ostream* out)
{
    *out << row.name;
}

class TutorialLessonEnds : public test::TutorialRoadTest<::testing::TestWithParam<sDeedRow>>
{
public:
    // The step shows, the player clicks at its arrow's tip, and it closes.
    void follow(int step) { lessons->follow(step, 240.0f); }

    // Whether the frame drawn last shows the lesson's deed: the farmer at rest, and what the row shows.
    ::testing::AssertionResult deedShown() const
    {
        if (state().isPersonBusy())
            return ::testing::AssertionFailure() << "the farmer is still at work (worker state "
                                                 << state().getPersonMode() << ", " << state().m_tasks.size()
                                                 << " tasks queued)";
        return GetParam().shown(*this);
    }

    // The owned plots as the deed began, and the plot it was done on.
    std::vector<cFarmField*> plots;
    cFarmField* deed_plot = nullptr;
};

// ---- the roads ---------------------------------------------------------------------------------------

void toTheFourthWatering(TutorialLessonEnds& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startNewGame());
    ASSERT_TRUE(t.lessons->waitForStep(0));
    t.click(cTaskLetter::getInstance());
    cLevelInfoTutorialLesson* window = cLevelInfoTutorialLesson::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return window->isFullyShown(); }, 5.0f));
    t.click(window->getOkButton());
    ASSERT_TRUE(t.lessons->waitForStep(1));
    ASSERT_NO_FATAL_FAILURE(t.lessons->readOn());
    for (int step = 2; step <= 5; ++step)
        ASSERT_NO_FATAL_FAILURE(t.follow(step));
    ASSERT_TRUE(t.lessons->waitForStep(6));
}

void toTheHarvestsWayHome(TutorialLessonEnds& t)
{
    ASSERT_NO_FATAL_FAILURE(toTheFourthWatering(t));
    ASSERT_NO_FATAL_FAILURE(t.lessons->clickTarget());
    ASSERT_NO_FATAL_FAILURE(t.lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(t.lessons->acceptLevel());
    for (int step = 7; step <= 10; ++step)
        ASSERT_NO_FATAL_FAILURE(t.follow(step));
    ASSERT_TRUE(t.lessons->waitForStep(11));
}

void intoTheSeedLesson()
{
    TutorialLessons::playScenarioIntoLevel(2);
    TutorialLessons::markStepsDone(0, 11);
}

void toTheSowing(TutorialLessonEnds& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startPreparedGame(intoTheSeedLesson));
    cSeedMarket* shop = cSeedMarket::getInstance();
    ASSERT_NO_FATAL_FAILURE(t.follow(20));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop->isShown() && !shop->isMoving(); }, 5.0f));
    ASSERT_NO_FATAL_FAILURE(t.follow(21));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isShown(); }, 5.0f));
    for (int step = 22; step <= 25; ++step)
        ASSERT_NO_FATAL_FAILURE(t.follow(step));
    ASSERT_TRUE(t.lessons->waitForStep(26));
}

// ---- what the frame shows ----------------------------------------------------------------------------

::testing::AssertionResult plotsDrawnWatered(const TutorialLessonEnds& t)
{
    for (const cFarmField* plot : t.plots)
    {
        if (plot->getWater() <= 0.0f || plot->getCrop() < 0)
            continue;
        const RectF place = test::screenRectOf(*plot);
        for (const RectF& drawn : test::drawnQuadsOfPicture(plot->getDryLook(plot->getCrop()).getPicture()))
            if (BubblePlacement::overlaps(drawn, place))
                return ::testing::AssertionFailure() << "a watered plot is still drawn dry";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sheavesLanded(const TutorialLessonEnds&)
{
    bool flying = false;
    cFarm::getInstance()->getBackPicture()->forEachChild(
        [&](Engine::cView* child)
        {
            if (const auto* icon = dynamic_cast<const cFlyProductIcon*>(child))
                flying = flying || !test::drawnQuadsOf(*icon).empty();
        });
    if (flying)
        return ::testing::AssertionFailure() << "the sheaves are still drawn on their way to the warehouse";
    if (state().getStock(0) == 0)
        return ::testing::AssertionFailure() << "the warehouse holds no sheaves";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult cropDrawnSown(const TutorialLessonEnds& t)
{
    const cFarmField& plot = *t.deed_plot;
    if (plot.getCrop() < 0 || plot.record().state == sFieldState::kDug)
        return ::testing::AssertionFailure() << "the dug plot holds no crop yet";
    const RectF place = test::screenRectOf(plot);
    for (const RectF& drawn : test::drawnQuadsOfPicture(plot.getStateLook(plot.getCrop(), 0).getPicture()))
        if (BubblePlacement::overlaps(drawn, place))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the crop is not drawn on the plot";
}

const sDeedRow kRows[] = {
    {"TheFourthPlotWatered", 6, toTheFourthWatering, plotsDrawnWatered},
    {"TheSheavesStored", 11, toTheHarvestsWayHome, sheavesLanded},
    {"TheCropSown", 26, toTheSowing, cropDrawnSown},
};

TEST_P(TutorialLessonEnds, TheCompletionWindowOpensOnceTheDeedShows)
{
    const sDeedRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.bring(*this));
    cFarm::getInstance()->getOwnedFields(plots);
    deed_plot = dynamic_cast<cFarmField*>(tutorial().getCommonTooltip().getTarget());
    ASSERT_NO_FATAL_FAILURE(lessons->clickTarget());

    cLevelInfoTutorialLessonComplete* window = cLevelInfoTutorialLessonComplete::getInstance();
    bool record_changed = false;
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            // The frame the record changes: a window opened then would hide a deed not yet shown.
            if (!record_changed && cTutorialManager::isStepDone(row.last_step))
            {
                record_changed = true;
                EXPECT_FALSE(window->isShown()) << "the window opened as the record changed";
                EXPECT_FALSE(deedShown()) << "the deed already showed as the record changed";
            }
            return window->isShown();
        },
        60.0f))
        << "the lesson's completion window never came";
    EXPECT_TRUE(record_changed);
    EXPECT_TRUE(deedShown()) << "the window opened before the deed showed";
}

INSTANTIATE_TEST_SUITE_P(FarmersDeeds, TutorialLessonEnds, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<sDeedRow>& info) { return std::string(info.param.name); });

} // namespace lesson_ends
