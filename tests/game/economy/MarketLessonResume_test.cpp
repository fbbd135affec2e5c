// The market's lessons left in the middle and resumed: the game is closed (as the main menu or the
// window's close button does) and built again from its save, on the farm. The goods on the stall's shelf
// keep the price the player set and wait there until the lesson opens the stall; the bubble that leads
// on comes at once, its arrow on something the player can press: the market button and the counter for
// a stall not yet opened, the lesson's end for a stall opened, the contract customer for an offer that
// was open.

#include <gtest/gtest.h>

#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/farm/cPerson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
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
namespace market_lesson_resume
{
namespace
{

using test::ProgramRoad;
using test::state;
using test::tutorial;
using test::TutorialLessons;

constexpr int kMarketButtonStep = 12;
constexpr int kOpenStallStep = 14;
constexpr int kPriceStep = 17;
constexpr int kStallOkStep = 18;
constexpr int kBackToFarmStep = 19;
constexpr int kContractStep = 27;
constexpr int kCustomerStep = 28;
constexpr int kAcceptStep = 29;
constexpr std::int32_t kGrass = 0;
// How soon after the game is built again the bubble that leads on must show: at once, as a player sees it.
constexpr float kAtOnce = 2.0f;

class MarketLessonResume : public test::TutorialRoadTest<>
{
protected:
    void follow(int step) { lessons->follow(step); }

    // The selling lesson up to the stall's OK: a ware on the shelf, back, on again, the price raised once.
    void playIntoTheStall()
    {
        ASSERT_NO_FATAL_FAILURE(startPreparedGame(&TutorialLessons::prepareSellingLesson));
        ASSERT_NO_FATAL_FAILURE(follow(kMarketButtonStep));
        ASSERT_TRUE(lessons->waitForStep(13));
        lessons->readOn();
        ASSERT_NO_FATAL_FAILURE(follow(kOpenStallStep));
        for (int step : {15, 16, 15, kPriceStep})
            ASSERT_NO_FATAL_FAILURE(follow(step));
        ASSERT_TRUE(lessons->waitForStep(kStallOkStep));
    }

    // The step shows within a moment of the game being built, pointing at the control.
    static ::testing::AssertionResult showsAtOnce(int step, const Engine::cView* target)
    {
        ProgramRoad::runUntil([&] { return tutorial().getCurrentStep() == step; }, kAtOnce);
        if (tutorial().getCurrentStep() != step)
            return ::testing::AssertionFailure()
                   << "step " << tutorial().getCurrentStep() << " shows, not " << step;
        if (tutorial().getCommonTooltip().getTarget() != target)
            return ::testing::AssertionFailure() << "step " << step << " points elsewhere";
        return ::testing::AssertionSuccess();
    }

    static const sShelf& firstShelf()
    {
        const cMarket* market = cMarket::getInstance();
        return state().m_counters[std::size_t(market->getPlayerCounter())].shelf[0];
    }
};

TEST_F(MarketLessonResume, GoodsLeftOnTheStallKeepTheirPriceAndWaitWhileTheLessonLeadsBackToTheStall)
{
    ASSERT_NO_FATAL_FAILURE(playIntoTheStall());
    const std::int32_t price = state().m_products[kGrass].price;
    ASSERT_EQ(firstShelf().count, 1);

    ASSERT_NO_FATAL_FAILURE(closeAndBuildAgainFromSave());
    EXPECT_EQ(state().m_products[kGrass].price, price);
    // Back on the farm, the lesson leads to the market, and there to the counter.
    EXPECT_TRUE(
        showsAtOnce(kMarketButtonStep, cGameView::getInstance()->getSceneButton(cGameView::MarketScene)));
    ASSERT_NO_FATAL_FAILURE(follow(kMarketButtonStep));
    cMarket* market = cMarket::getInstance();
    cCounter* counter = market->getCounter(market->getPlayerCounter());
    ASSERT_TRUE(lessons->waitForStep(kOpenStallStep));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), counter);
    // The customers walk the square meanwhile: the ware waits on the shelf for the lesson.
    ProgramRoad::runSeconds(90.0f);
    EXPECT_EQ(firstShelf().count, 1) << "a ware sold before the stall was opened";
    EXPECT_EQ(state().m_products[kGrass].price, price);
    ASSERT_NO_FATAL_FAILURE(follow(kOpenStallStep));

    // The stall goes on where it was left: its OK, not a ware put on the shelf again.
    ASSERT_TRUE(lessons->waitForStep(kStallOkStep));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cExchange::getInstance()->getOkButton());
    ASSERT_NO_FATAL_FAILURE(lessons->clickTarget());
    ASSERT_TRUE(TutorialLessons::waitUntilDone(kStallOkStep));
    // Opened, the stall sells at the player's price.
    const std::int32_t money = state().getMoney();
    EXPECT_TRUE(ProgramRoad::runUntil([] { return firstShelf().count == 0; }, 300.0f)) << "nothing sold";
    EXPECT_EQ(state().getMoney() - money, price);
}

TEST_F(MarketLessonResume, AStallOpenedBeforeTheLeaveEndsTheLessonOnTheFarm)
{
    ASSERT_NO_FATAL_FAILURE(playIntoTheStall());
    ASSERT_NO_FATAL_FAILURE(follow(kStallOkStep));
    ASSERT_TRUE(lessons->waitForStep(kBackToFarmStep));

    ASSERT_NO_FATAL_FAILURE(closeAndBuildAgainFromSave());
    // The game comes back on the farm, where the last step leads: the lesson's end comes at once.
    cLevelInfoTutorialLessonComplete* completion = cLevelInfoTutorialLessonComplete::getInstance();
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return completion->isShown(); }, kAtOnce));
    EXPECT_TRUE(cTutorialManager::isStepDone(kBackToFarmStep));
    ASSERT_NO_FATAL_FAILURE(lessons->takeLessonCompletion());
}

TEST_F(MarketLessonResume, AContractOfferLeftOpenLeadsBackToItsCustomer)
{
    ASSERT_NO_FATAL_FAILURE(playIntoTheStall());
    ASSERT_NO_FATAL_FAILURE(follow(kStallOkStep));
    ASSERT_NO_FATAL_FAILURE(follow(kBackToFarmStep));
    ASSERT_NO_FATAL_FAILURE(lessons->takeLessonCompletion());
    ASSERT_NO_FATAL_FAILURE(lessons->acceptLevel());
    ASSERT_NO_FATAL_FAILURE(follow(kContractStep));
    ASSERT_NO_FATAL_FAILURE(follow(kCustomerStep));
    ASSERT_TRUE(lessons->waitForStep(kAcceptStep));

    ASSERT_NO_FATAL_FAILURE(closeAndBuildAgainFromSave());
    EXPECT_TRUE(showsAtOnce(kContractStep, cGameView::getInstance()->getSceneButton(cGameView::MarketScene)));
    ASSERT_NO_FATAL_FAILURE(follow(kContractStep));
    ASSERT_TRUE(lessons->waitForStep(kCustomerStep));
    EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cMarket::getInstance()->findTaskCustomer());
    ASSERT_NO_FATAL_FAILURE(follow(kCustomerStep));
    ASSERT_TRUE(lessons->waitForStep(kAcceptStep));
}

} // namespace
} // namespace market_lesson_resume
