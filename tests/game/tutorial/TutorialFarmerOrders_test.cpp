// The farmer takes the player's orders through the lessons' bubbles, as a player who strays from the
// arrow gives them: an order given while a bubble asks for something else is carried out or refused in
// words, and never keeps him from what a later bubble asks.

#include <gtest/gtest.h>

#include <vector>

#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/HitPoint.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RisingWords.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialRoadTest.h"

namespace
{

using test::ProgramRoad;
using test::TutorialLessons;
using test::state;
using test::tutorial;

constexpr int kSeedShopStep = 20;
constexpr int kSpadeStep = 23;
constexpr int kFullScytheStep = 50;

class TutorialFarmerOrders : public test::TutorialRoadTest<>
{
public:
    // The step shows, the player clicks at its arrow's tip, and it closes.
    void follow(int step) { lessons->follow(step, 120.0f); }
};

// The seed lesson comes to a player whose mowing lesson left the scythe in the farmer's hands, with
// ripe grass on the farm.
void intoTheSeedLessonWithTheScytheInHand()
{
    TutorialLessons::playScenarioIntoLevel(2);
    TutorialLessons::markStepsDone(0, 11);
    TutorialLessons::growRipeAndThirstyGrass();
    sGameState& s = state();
    s.m_carried_object = sGameState::kStartScytheUid;
    s.m_job_kind = sGameState::kHoldsFirstScythe;
}

// While "Open the seed shop." shows, the player sends the farmer to a ripe grass plot instead: he mows
// it and stands free, so that the spade the lesson soon asks him to take is his.
TEST_F(TutorialFarmerOrders, AMowOrderGivenDuringTheSeedLessonLeavesHimFreeForTheSpade)
{
    ASSERT_NO_FATAL_FAILURE(startPreparedGame(intoTheSeedLessonWithTheScytheInHand));
    ASSERT_TRUE(lessons->waitForStep(kSeedShopStep));
    const cFarmField* ripe = cFarm::getInstance()->findRipeOwnedField();
    ASSERT_NE(ripe, nullptr);
    const int plot = ripe->getId();
    click(ripe);
    ASSERT_TRUE(state().isPersonBusy()) << "the press sent him";
    EXPECT_TRUE(ProgramRoad::runUntil([] { return !state().isPersonBusy() && state().getCurrentTask()->target_view == nullptr; },
                                      60.0f))
        << "he is held at the plot, in state " << state().getPersonMode();
    EXPECT_NE(state().m_fields[static_cast<std::size_t>(plot)].state, sFieldState::kRipe) << "the plot is mown";

    cSeedMarket* shop = cSeedMarket::getInstance();
    ASSERT_NO_FATAL_FAILURE(follow(kSeedShopStep));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return shop->isShown() && !shop->isMoving(); }, 5.0f));
    ASSERT_NO_FATAL_FAILURE(follow(kSeedShopStep + 1));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !shop->isShown(); }, 5.0f));
    ASSERT_TRUE(lessons->waitForStep(kSpadeStep - 1));
    ASSERT_NO_FATAL_FAILURE(lessons->clickArrowTip());
    ASSERT_TRUE(TutorialLessons::waitUntilDone(kSpadeStep - 1));
    ASSERT_NO_FATAL_FAILURE(follow(kSpadeStep));
    EXPECT_EQ(state().getJobKind(), sGameState::kHoldsFirstSpade) << "he took the spade";
}

// The well keeps him to the scythe while the mowing lesson runs; pressed while the lesson's bubble shows
// (whose hint cannot come over it), it says so in words over the well once he stands there, and he keeps
// the scythe.
TEST_F(TutorialFarmerOrders, TheWellRefusingUnderALessonsBubbleSaysSoOverTheWell)
{
    constexpr int kSecondCutStep = 9;
    ASSERT_NO_FATAL_FAILURE(startPreparedGame(TutorialLessons::prepareMowingLessonsSecondCut));
    ASSERT_TRUE(lessons->waitForStep(kSecondCutStep));
    const cWaterSource& well = *cWaterSource::getInstance();
    click(&well);
    std::wstring words;
    EXPECT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            words = test::risingWordsOn(*cFarm::getInstance());
            return !words.empty();
        },
        30.0f))
        << "the press on the well is met in silence";
    EXPECT_EQ(words, L"First do what the bubble asks");
    EXPECT_EQ(state().getJobKind(), sGameState::kHoldsFirstScythe) << "he keeps the scythe";
    EXPECT_EQ(tutorial().getCurrentStep(), kSecondCutStep) << "the lesson's bubble stays";
}

// The mowing lesson with the scythe just taken and ripe grass on the farm.
void intoTheMowingLessonsFirstCut()
{
    TutorialLessons::playScenarioIntoLevel(1);
    TutorialLessons::markStepsDone(0, 7);
    TutorialLessons::growRipeAndThirstyGrass();
    sGameState& s = state();
    s.m_carried_object = s.findScythe(0)->uid;
    s.m_job_kind = sGameState::kHoldsFirstScythe;
}

// The player sends the farmer to the well and then to three ripe plots: the well's hint comes up while
// he has the plots to mow, and he mows them under it. The lesson counts each cut once, as made, and goes
// on to the warehouse with three sheaves in the scythe.
TEST_F(TutorialFarmerOrders, CutsMadeUnderAHintCountInTheMowingLesson)
{
    constexpr int kStoreHarvestStep = 11;
    ASSERT_NO_FATAL_FAILURE(startPreparedGame(intoTheMowingLessonsFirstCut));
    ASSERT_TRUE(lessons->waitForStep(8));
    click(cWaterSource::getInstance());
    std::vector<cFarmField*> owned;
    cFarm::getInstance()->getOwnedFields(owned);
    int sent = 0;
    for (cFarmField* plot : owned)
        if (plot->isRipe() && sent < 3)
        {
            click(plot);
            ++sent;
        }
    ASSERT_EQ(sent, 3);
    ASSERT_TRUE(ProgramRoad::runUntil([] { return tutorial().getCurrentStep() == cTutorialManager::kScenarioTooltip; }, 30.0f))
        << "the well's hint came up";
    EXPECT_TRUE(ProgramRoad::runUntil([] { return state().findScythe(0)->harvest[0] == 3 && !state().isPersonBusy(); }, 120.0f))
        << "he mows the three plots under the hint";
    for (int step = 8; step <= 10; ++step)
        EXPECT_TRUE(cTutorialManager::isStepDone(step)) << "step " << step;
    lessons->readOnPastInterruptions(kStoreHarvestStep);
    EXPECT_TRUE(lessons->waitForStep(kStoreHarvestStep)) << "the lesson goes on to the warehouse";
}

// Every lesson behind the player but the full scythe's pointer to the warehouse; the farmer holds the
// starting scythe full, with ripe grass on the farm.
void behindTheLessonsWithAFullScythe()
{
    TutorialLessons::playScenarioUntil(81.0f);
    for (int step = 0; step < cTutorialManager::kStepCount; ++step)
        if (step != kFullScytheStep)
            TutorialLessons::markStepsDone(step, step);
    TutorialLessons::growRipeAndThirstyGrass();
    sGameState& s = state();
    sPlacedObject* scythe = s.findScythe(0);
    scythe->harvest[0] = TutorialLessons::firstScytheCapacity();
    s.m_carried_object = scythe->uid;
    s.m_job_kind = sGameState::kHoldsFirstScythe;
}

class FullScythesPointer : public TutorialFarmerOrders
{
public:
    // A ripe plot pressed with the full scythe: he walks there, cannot mow, and the pointer comes up.
    void bringThePointer()
    {
        ASSERT_NO_FATAL_FAILURE(startPreparedGame(behindTheLessonsWithAFullScythe));
        const cFarmField* ripe = cFarm::getInstance()->findRipeOwnedField();
        ASSERT_NE(ripe, nullptr);
        click(ripe);
        ASSERT_TRUE(lessons->waitForStep(kFullScytheStep, 60.0f));
        const cCommonTooltip& bubble = tutorial().getCommonTooltip();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isFading(); }, 5.0f));
    }
};

// The player answers "Click the warehouse to unload your harvest." by sending the farmer to the well: the
// order is the press's one answer, the pointer staying up while he walks with the full scythe; once he
// takes the pot the pointer goes, not done, to come again with the next full scythe.
TEST_F(FullScythesPointer, AnOrderElsewhereIsThePresssOneAnswerAndThePointerGoesWithTheScythe)
{
    ASSERT_NO_FATAL_FAILURE(bringThePointer());
    const test::sPressOutcome outcome = test::pressAndWatch(road, test::hitPoint(*cWaterSource::getInstance()));
    EXPECT_EQ(outcome.answers, unsigned(test::kOrder)) << outcome.describe();
    EXPECT_EQ(tutorial().getCurrentStep(), kFullScytheStep) << "the pointer stays while he holds the full scythe";
    ASSERT_TRUE(ProgramRoad::runUntil([] { return state().getJobKind() == sGameState::kHoldsPot; }, 30.0f))
        << "he takes the pot at the well";
    EXPECT_TRUE(ProgramRoad::runUntil([] { return tutorial().getCurrentStep() != kFullScytheStep; }, 1.0f))
        << "the pointer stays with the scythe out of his hands";
    EXPECT_FALSE(cTutorialManager::isStepDone(kFullScytheStep));
}

// The warehouse pressed, as the pointer asks: it goes as he sets out, done.
TEST_F(FullScythesPointer, TheWarehousePressedEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(bringThePointer());
    const test::sPressOutcome outcome = test::pressAndWatch(road, test::hitPoint(*cWareHouse::getInstance()));
    EXPECT_TRUE(outcome.answers & test::kOrder) << outcome.describe();
    EXPECT_NE(tutorial().getCurrentStep(), kFullScytheStep);
    EXPECT_TRUE(cTutorialManager::isStepDone(kFullScytheStep));
}

} // namespace
