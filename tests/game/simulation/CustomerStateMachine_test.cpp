/*
 * Steps simulated market customers through walking, queuing, buying, waiting for a contract and
 * leaving, and checks the decisions they take on the way. A test changes the shared game state or
 * the market double, advances time with runMarketUntil or runMarketStep, then reads the first
 * customer, the state and the calls the market logged. Some tests call updateCustomerState
 * directly, where true keeps the customer and false means it has to be taken off the market. The
 * counter tests build on a fixture that has already walked a customer to its counter, so they
 * start from the decision taken there. The last test saves and reloads the running market at each
 * newly seen customer state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "game/simulation/CustomerStateMachine.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "tests/game/simulation/SimulationFixture.h"
#include "tests/support/FloatValues.h"

namespace test
{
namespace
{

using test::kPi;

using CustomerMachine = SimulationTest;

// ---- walking to a counter and queuing ------------------------------------------------------------------

TEST_F(CustomerMachine, ARegularCustomerWalksToTheCheapestCounterAndQueuesThere)
{
    sCustomerState& created = addRegular();
    EXPECT_EQ(created.goal, GraphMarket::kCounter0Point) << "the player's 12 beats the competitors' 14";
    EXPECT_EQ(created.to_counter, 1);
    const std::int32_t id = created.id;

    // The wait is an ASSERT because the lines after it dereference first(), which is null when no
    // customer is left.
    ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kAtCounter); }, 30.0f));
    const sCustomerState& c = *first();
    EXPECT_EQ(c.waypoint, GraphMarket::kCounter0Point);
    EXPECT_GE(c.pose, 4);
    EXPECT_LE(c.pose, 7);
    EXPECT_FLOAT_EQ(c.leg_timer, market->anim_length);
    EXPECT_FLOAT_EQ(market->yaws[id], c.heading) << "a finished turn leaves the view facing the heading";
    // The logged entry starts with the counter index and ends with the customer's id. Other tests
    // leave the id out and still match, so count accepts part of an entry.
    EXPECT_EQ(market->count("addWaitingCustomer 0 5 " + std::to_string(id)), 1);
    EXPECT_EQ(market->count("restartCustomerAnimation"), 1);
    for (float coordinate : {c.position.x, c.position.y})
        EXPECT_TRUE(std::isfinite(coordinate));
}

TEST_F(CustomerMachine, ACheaperCounterSeenOnTheWayDrawsTheCustomerThere)
{
    addRegular();
    // Stopping at waypoint 2 puts the price change in the middle of the walk. The goal was settled
    // at 12 against 14, so a competitor price of 9 changes the outcome only if the customer
    // compares prices again at a later waypoint.
    ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kWalking) && first()->waypoint == 2; }, 5.0f));
    state().m_competitor_products[kProduct].price = 9;

    ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kAtCounter); }, 30.0f));
    EXPECT_EQ(first()->goal, GraphMarket::kCounter4Point);
    EXPECT_EQ(market->count("addWaitingCustomer 4 5"), 1);
    // The customer must turn away before it joins the first queue; an entry here would mean it had
    // queued at both counters.
    EXPECT_EQ(market->count("addWaitingCustomer 0 5"), 0);
}

TEST_F(CustomerMachine, CountersAtTheSamePriceSendTheCustomerToTheLowerIndex)
{
    // This makes the competitors' price equal to the player's 12, so counters 0 and 4 tie and only
    // the index can decide.
    state().m_competitor_products[kProduct].price = 12;
    EXPECT_EQ(addRegular().goal, GraphMarket::kCounter0Point);
}

TEST_F(CustomerMachine, WithoutAShelfHoldingItsProductACustomerWandersToAnInnerPoint)
{
    // The two shelves stop offering the product in different ways: counter 0 still names it but
    // has no units, and counter 4 names no product (-1). Both must be ruled out before the
    // customer wanders.
    state().m_counters[0].shelf[0].count = 0;
    state().m_counters[4].shelf[0].product = -1;
    const sCustomerState& c = addRegular();
    EXPECT_EQ(c.to_counter, 0);
    EXPECT_TRUE(c.goal >= GraphMarket::kInnerA && c.goal <= GraphMarket::kInnerC) << c.goal;
}

// ---- standing at the counter ---------------------------------------------------------------------------

class CustomerAtCounter : public CustomerMachine
{
protected:
    // The base fixture has to be set up before a customer can be added. A failed ASSERT here makes
    // the test body be skipped, so each test can rely on a customer standing at the counter. The
    // money is read after the walk, so later differences come from the stay at the counter alone.
    void SetUp() override
    {
        CustomerMachine::SetUp();
        id = addRegular().id;
        ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kAtCounter); }, 30.0f));
        money_before = state().getMoney();
    }

    // Frames of 0.1 s at the counter until the customer leaves it (true) or the seconds run out.
    bool standUntilLeaving(float seconds)
    {
        // True only says that the customer is no longer in the counter state. It may have left for
        // another counter, an inner point or the exit, so callers check the goal or state
        // themselves.
        return runMarketUntil([] { return !firstIn(sCustomerState::kAtCounter); }, seconds, 0.1f);
    }

    // A normal level, accepted, whose one goal is to earn the money.
    static void acceptMoneyGoal(std::int32_t money)
    {
        state().m_level_announced = state().m_level_accepted = 1;
        state().m_level.tutorial_type = -1;
        // The first number is what is still to be earned and goes down with each sale; -1 stands
        // where a product would be named, which makes this a money goal.
        state().m_level.tasks[0] = {money, -1};
    }

    std::int32_t id = 0;
    std::int32_t money_before = 0;
};

TEST_F(CustomerAtCounter, StaysWhileItsCounterIsTheBestAndDecidesAgainEveryFrame)
{
    // With 100 seconds of patience the 3 seconds below cannot use it up, so leaving would have to
    // come from the choice of counter.
    first()->time_left = 100.0f;
    EXPECT_FALSE(standUntilLeaving(3.0f));
    EXPECT_FLOAT_EQ(first()->leg_timer, 0.0f) << "the decision is taken again next frame";

    // At 11 the competitors undercut the player's 12. One frame is enough for the change of mind,
    // because the leg timer is already at zero.
    state().m_competitor_products[kProduct].price = 11;
    runMarketStep(*game, 0.1f);
    EXPECT_EQ(first()->goal, GraphMarket::kCounter4Point);
    EXPECT_EQ(first()->to_counter, 1);
    EXPECT_EQ(first()->state, sCustomerState::kTurningToWalk);
    // The place in the old queue has to be given up on leaving, under the same counter, product
    // and id it was taken with.
    EXPECT_EQ(market->count("removeWaitingCustomer 0 5 " + std::to_string(id)), 1);
}

TEST_F(CustomerAtCounter, WandersOffWhenNoCounterHoldsItsProductAnyMore)
{
    first()->time_left = 100.0f;
    // Both counters have to lose the product: with counter 4 still stocked the customer would walk
    // there instead of wandering.
    state().m_counters[0].shelf[0].product = -1;
    state().m_counters[4].shelf[0].product = -1;
    runMarketStep(*game, 1.1f);
    EXPECT_EQ(first()->to_counter, 0);
    EXPECT_NE(first()->goal, GraphMarket::kCounter0Point);
    EXPECT_TRUE(first()->goal >= GraphMarket::kInnerA && first()->goal <= GraphMarket::kInnerC);
}

// The purchase at the player's counter against the buy limit (base price 10 x 1.5 = 15).
struct sPriceCase
{
    std::int32_t price;
    bool sells;
};

// Each price case gets a fresh run of the CustomerAtCounter set-up, so the customer has queued at
// the usual price before the test changes it.
class CustomerBuying : public CustomerAtCounter, public ::testing::WithParamInterface<sPriceCase>
{
};

TEST_P(CustomerBuying, BuysAtOrBelowItsLimitAndLeavesEitherWay)
{
    const sPriceCase& price_case = GetParam();
    state().m_products[kProduct].price = price_case.price;
    // The run of buyers starts above zero so that both outcomes show: a sale takes it to 6, a
    // refusal back to 0.
    state().m_award_stats[8].progress = 5;
    acceptMoneyGoal(1000);
    // The customer settles with time to spare: the 2 second wait below ends before these 4 seconds
    // are used up. It also no longer walks to a cheaper counter, since 15 and 16 are above the
    // competitors' 14 and it still buys here or goes out.
    first()->time_left = 4.0f;
    ASSERT_TRUE(standUntilLeaving(2.0f));

    const sCustomerState& c = *first();
    EXPECT_EQ(c.served, price_case.sells ? 1 : 0);
    EXPECT_EQ(c.state, sCustomerState::kTurningToWalkOut);
    EXPECT_EQ(c.goal, GraphMarket::kSpawnA) << "the nearest spawn point of its counter";
    EXPECT_EQ(market->count("removeWaitingCustomer 0 5"), 1);
    // The number wanted varies, so the units sold are worked out from the shelf, which starts with
    // 20.
    const std::int32_t sold = 20 - state().m_counters[0].shelf[0].count;
    if (price_case.sells)
    {
        // Type 0 wants 1 or 2 units.
        EXPECT_GE(sold, 1);
        EXPECT_LE(sold, 2);
        // The other expectations follow from this figure. Two units at 15 give 30, so the money
        // rises by 30 and the level's goal falls from 1000 to 970.
        const std::int32_t revenue = sold * price_case.price;
        EXPECT_EQ(state().getMoney(), money_before + revenue);
        EXPECT_EQ(state().m_award_stats[2].progress, 1);
        EXPECT_EQ(state().m_award_stats[8].progress, 6);
        EXPECT_EQ(state().m_award_stats[17].progress, revenue);
        EXPECT_EQ(state().m_award_stats[7].progress, revenue) << "the sales window";
        EXPECT_EQ(state().m_market_experience, static_cast<std::int32_t>(revenue * market->exp_for_sale));
        EXPECT_EQ(market->count("PlayerSoldSound"), 1);
        EXPECT_EQ(state().m_level.tasks[0].count, 1000 - revenue) << "the level's money goal";
    }
    else
    {
        EXPECT_EQ(sold, 0);
        EXPECT_EQ(state().getMoney(), money_before);
        EXPECT_EQ(state().m_award_stats[8].progress, 0) << "the run of buyers breaks";
        EXPECT_EQ(market->count("PlayerSoldSound"), 0);
        EXPECT_EQ(state().m_level.tasks[0].count, 1000);
    }
}

// The cases are prices of 10, 15 and 16 against the limit of 15, so the limit itself still sells
// and one more does not.
INSTANTIATE_TEST_SUITE_P(PriceAgainstLimit, CustomerBuying,
                         ::testing::Values(sPriceCase{SimulationTest::kBuyLimit - 5, true},
                                           sPriceCase{SimulationTest::kBuyLimit, true},
                                           sPriceCase{SimulationTest::kBuyLimit + 1, false}));

TEST_F(CustomerAtCounter, AShelfWithFewerUnitsThanWantedIsSoldOutAndEmptied)
{
    // The customer wants one or two units, so a single unit is sold whichever it is, and the
    // income is exactly one unit at 12.
    state().m_counters[0].shelf[0].count = 1;
    first()->time_left = 0.0f;
    ASSERT_TRUE(standUntilLeaving(2.0f));
    EXPECT_EQ(state().m_counters[0].shelf[0].count, 0);
    // An emptied shelf also forgets its product, so it counts as free and not as a shelf of that
    // product with no units.
    EXPECT_EQ(state().m_counters[0].shelf[0].product, -1);
    EXPECT_EQ(state().getMoney(), money_before + 12);
}

TEST_F(CustomerAtCounter, PurchasesAtACompetitorsCounterChangeOnlyTheShelves)
{
    // The owner changes only after the customer has queued, so it buys at the same counter and
    // shelf as in the player's case and only the ownership differs.
    state().m_counters[0].owner = sCounterState::kCompetitor;
    state().m_award_stats[8].progress = 3;
    acceptMoneyGoal(1000);
    first()->time_left = 0.0f;
    ASSERT_TRUE(standUntilLeaving(2.0f));
    EXPECT_LT(state().m_counters[0].shelf[0].count, 20);
    EXPECT_EQ(state().getMoney(), money_before);
    EXPECT_EQ(state().m_award_stats[8].progress, 3);
    EXPECT_EQ(state().m_market_experience, 0);
    EXPECT_EQ(state().m_level.tasks[0].count, 1000);
}

TEST_F(CustomerAtCounter, OutOfPatienceWithNoSpawnPointInReachItLeavesByARandomOne)
{
    // The market now reports no spawn point within reach of the counter. The customer must still
    // be given one as its goal, or it could not leave.
    market->no_spawn_reachable = true;
    first()->time_left = 0.0f;
    ASSERT_TRUE(standUntilLeaving(2.0f));
    EXPECT_EQ(first()->goal, GraphMarket::kSpawnA);
}

TEST_F(CustomerAtCounter, RevenueAndExperienceSaturateInsteadOfWrapping)
{
    // The base price is raised with the price to keep it within the limit. One and a half times
    // 2,000,000,000 is 3,000,000,000, which does not fit in 32 bits, so the limit has to survive
    // large values as well. A single unit already takes the money from 2,000,000,000 past
    // 2,147,483,647, where it must stop.
    state().m_products[kProduct].base_price = 2000000000;
    state().m_products[kProduct].price = 2000000000;
    state().m_counters[0].shelf[0].count = 2;
    state().setMoney(2000000000, false);
    first()->time_left = 0.0f;
    ASSERT_TRUE(standUntilLeaving(2.0f));
    EXPECT_EQ(first()->served, 1);
    EXPECT_EQ(state().getMoney(), std::numeric_limits<std::int32_t>::max());
    // The exact amounts are left open; a sum that wrapped round to a negative number would fail
    // here.
    EXPECT_GT(state().m_market_experience, 0);
    EXPECT_GT(state().m_award_stats[17].progress, 0);
}

TEST_F(CustomerMachine, ACustomerMayBuyOtherKindsWithinTheirLimits)
{
    // Type 4 buys up to three kinds; two other kinds stand on the player's shelves, one above its limit.
    sCounterState& counter = state().m_counters[0];
    // Each triple is shelf, product and price. With a base price of 10 the limit is 15, so product
    // 6 at 10 can be bought and product 7 at 30 cannot.
    for (auto [shelf, product, price] : {std::array{1, 6, 10}, std::array{2, 7, 30}})
    {
        counter.shelf[shelf].product = product;
        counter.shelf[shelf].count = 20;
        state().m_products[product].base_price = 10;
        state().m_products[product].price = price;
    }
    addRegular(4);
    ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kAtCounter); }, 30.0f));
    first()->time_left = 0.0f;
    ASSERT_TRUE(runMarketUntil([] { return !firstIn(sCustomerState::kAtCounter); }, 3.0f));
    EXPECT_LT(counter.shelf[0].count, 20);
    EXPECT_LT(counter.shelf[1].count, 20) << "within its limit";
    EXPECT_EQ(counter.shelf[2].count, 20) << "above its limit";
    EXPECT_EQ(market->count("PlayerSoldSound"), 1) << "the other kinds sell without the sound";
    // The buyer is counted once, although it took units of two kinds.
    EXPECT_EQ(state().m_award_stats[2].progress, 1);
}

// ---- leaving -------------------------------------------------------------------------------------------

TEST_F(CustomerMachine, ACustomerWhoReachesItsSpawnPointIsRemovedWithItsView)
{
    // The id is copied because the record no longer exists when the removal of its view is
    // checked.
    const std::int32_t id = addRegular().id;
    first()->time_left = 0.0f;
    ASSERT_TRUE(runMarketUntil([] { return state().m_customers.empty(); }, 60.0f));
    EXPECT_EQ(market->count("removeCustomerView " + std::to_string(id)), 1);
    // The last argument tells whether the path may cross contract places: false here, true for a
    // contract customer.
    EXPECT_EQ(market->count("nextWayPointToward 5 0 false"), 1) << "the way out keeps off contract places";
}

TEST_F(CustomerMachine, ACustomerWhosePatienceRunsOutOnTheWayStillBuysAtItsCounter)
{
    addRegular();
    // Half a second is gone long before the counter is reached, yet the customer finishes the walk
    // and is served before it heads out.
    first()->time_left = 0.5f;
    ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kWalkingOut); }, 30.0f));
    EXPECT_EQ(first()->served, 1);
}

TEST_F(CustomerMachine, RemovingACustomerDoesNotSkipTheNextOne)
{
    // Three customers; the first stands on its spawn point as its goal and leaves this frame.
    addRegular();
    addRegular();
    addRegular();
    sCustomerState& leaving = state().m_customers[0];
    // Standing on its goal with no leg time left, the first customer has arrived and is removed
    // within the single step below. The reference is not valid for it after that step.
    leaving.goal = leaving.waypoint = GraphMarket::kSpawnA;
    leaving.leg_timer = 0.0f;
    const float before = state().m_customers[2].time_left;
    runMarketStep(*game, 0.01f);
    ASSERT_EQ(state().m_customers.size(), 2u);
    // After the removal another record takes the first slot. A loop that moved on regardless would
    // pass it over and leave its time at the old value instead of 0.01 lower.
    EXPECT_FLOAT_EQ(state().m_customers[0].time_left, before - 0.01f) << "the moved record was updated too";
    EXPECT_FLOAT_EQ(state().m_customers[1].time_left, before - 0.01f);
}

// ---- contracts -----------------------------------------------------------------------------------------

TEST_F(CustomerMachine, AContractCustomerWalksToItsPlaceAndFacesTheFront)
{
    const sCustomerState& created = addContract(100.0f, 200.0f);
    EXPECT_EQ(created.goal, GraphMarket::kContractPlace);
    ASSERT_TRUE(runMarketUntil([] { return firstIn(sCustomerState::kAtContractPlace); }, 30.0f));
    // Headings are the direction's angle plus pi. For the direction (0, 1) that is pi / 2 + pi,
    // about 4.71.
    EXPECT_FLOAT_EQ(first()->heading, std::atan2(1.0f, 0.0f) + kPi);
    EXPECT_GE(market->count("nextWayPointToward 3 7 true"), 1) << "a contract customer's path may cross places";
}

TEST_F(CustomerMachine, AnOfferWarnsOnceThenRunsOutOnceAndTheCustomerLeavesItsPlace)
{
    addContract(20.0f, 200.0f);
    ASSERT_TRUE(runMarketUntil([this] { return market->count("KontraktAvailNearEndSound") > 0; }, 10.0f, 0.1f));
    // The offer lasts 20 seconds, and the warning must come while at least 14 of them are left.
    EXPECT_GE(first()->offer_timer, 14.0f);
    ASSERT_TRUE(runMarketUntil([this] { return market->count("KontraktGoneSound") > 0; }, 20.0f, 0.1f));
    EXPECT_FLOAT_EQ(first()->offer_timer, 0.0f);
    ASSERT_TRUE(runMarketUntil([] { return state().m_customers.empty(); }, 60.0f, 0.1f));
    // The sounds are counted only after the customer has gone, so one repeated in a later frame
    // would show up here.
    EXPECT_EQ(market->count("KontraktAvailNearEndSound"), 1);
    EXPECT_EQ(market->count("KontraktGoneSound"), 1);
    EXPECT_EQ(market->count("releaseKontraktPlace 7"), 1);
    EXPECT_FALSE(market->contract_place_taken);
}

struct sContractCase
{
    const char* name;
    bool served;
    int near_end_sounds;
    int fail_sounds;
};

class AcceptedContract : public CustomerMachine, public ::testing::WithParamInterface<sContractCase>
{
};

TEST_P(AcceptedContract, WarnsAndFailsOnceUnlessDelivered)
{
    addContract(30.0f, 20.0f, true);
    first()->served = GetParam().served ? 1 : 0;
    state().m_award_stats[6].progress = 4;
    // The condition is never true, so all 25 seconds are played. That is longer than the
    // contract's 20 seconds, which leaves room for both the warning and the failure.
    runMarketUntil([] { return false; }, 25.0f, 0.1f);
    EXPECT_EQ(market->count("KontraktNearEndSound"), GetParam().near_end_sounds);
    EXPECT_EQ(market->count("KontraktFailSound"), GetParam().fail_sounds);
    EXPECT_EQ(state().m_award_stats[6].progress, GetParam().served ? 4 : 0) << "the run of deliveries";
}

INSTANTIATE_TEST_SUITE_P(Delivery, AcceptedContract,
                         ::testing::Values(sContractCase{"Undelivered", false, 1, 1},
                                           sContractCase{"Delivered", true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerMachine, AContractWithoutATimeNeverRunsOut)
{
    addContract(0.0f, 100.0f);
    // A timer counting down from 60 would have reached zero within these 80 seconds; both must
    // still read 60.
    runMarketUntil([] { return false; }, 80.0f, 0.5f);
    ASSERT_NE(first(), nullptr);
    EXPECT_FLOAT_EQ(first()->offer_timer, 60.0f);
    EXPECT_FLOAT_EQ(first()->time_left, 60.0f);
    EXPECT_EQ(first()->state, sCustomerState::kAtContractPlace);
}

// ---- turning and legs ----------------------------------------------------------------------------------

TEST_F(CustomerMachine, AZeroTurnEndsInTheNextUpdate)
{
    sCustomerState& c = addRegular();
    // The turn is measured from the yaw of the view, so setting it to the target heading leaves
    // nothing to turn.
    market->yaws[c.id] = 1.0f;
    startCustomerTurn(c, sCustomerState::kTurningToWalk, 1.0f);
    EXPECT_FLOAT_EQ(c.turn_left, 0.0f);
    EXPECT_TRUE(updateCustomerState(c, 0.01f));
    EXPECT_EQ(c.state, sCustomerState::kWalking);
}

TEST_F(CustomerMachine, TurnsTakeTheShortWayRound)
{
    sCustomerState& c = addRegular();
    market->yaws[c.id] = 3.0f;
    startCustomerTurn(c, sCustomerState::kTurningToWalk, -3.0f);
    // From 3 to -3 the plain difference is -6, almost a full circle. Adding 2 pi gives about
    // +0.283, the short way across the seam; the opposite turn below gives -0.283.
    EXPECT_NEAR(c.turn_left, 2.0f * kPi - 6.0f, 1e-5f);
    market->yaws[c.id] = -3.0f;
    startCustomerTurn(c, sCustomerState::kTurningToWalk, 3.0f);
    EXPECT_NEAR(c.turn_left, 6.0f - 2.0f * kPi, 1e-5f);
}

TEST_F(CustomerMachine, ATurnDriftsTheCustomerAlongTheWayItFaces)
{
    sCustomerState& c = addRegular();
    c.to_counter = 0;
    market->yaws[c.id] = kPi; // facing +x
    startCustomerTurn(c, sCustomerState::kTurningToWalk, kPi + 1.0f);
    // This has to be a copy: a reference would move along with the customer and the comparison
    // would mean nothing.
    const Vector2 before = c.position;
    EXPECT_TRUE(updateCustomerState(c, 0.1f));
    EXPECT_GT(c.position.x, before.x);
    // The turn is 1 radian, and 0.1 seconds at the expected pi radians per second cover about
    // 0.314, so it is still under way.
    EXPECT_NEAR(market->yaws[c.id], kPi + kPi * 0.1f, 1e-5f);
}

TEST_F(CustomerMachine, WithoutATurningSpeedATurnEndsAtOnce)
{
    // At speed zero rotating could never use up the 2 radians, so the turn has to be ended
    // outright or the customer would be stuck in it.
    market->rotation_speed = 0.0f;
    sCustomerState& c = addRegular();
    startCustomerTurn(c, sCustomerState::kTurningToWalk, 2.0f);
    EXPECT_TRUE(updateCustomerState(c, 0.01f));
    EXPECT_EQ(c.state, sCustomerState::kWalking);
}

TEST_F(CustomerMachine, ALegOfNoLengthOrWithoutSpeedTakesNoTimeAndStaysFinite)
{
    // The speed is cleared before the customer is added, because its first leg is already timed
    // when it is created.
    market->walk_speed = 0.0f;
    sCustomerState& c = addRegular();
    EXPECT_FLOAT_EQ(c.leg_timer, 0.0f);
    for (int frame = 0; frame < 200; ++frame)
    {
        if (state().m_customers.empty())
            break;
        runMarketStep(*game, 0.05f);
        // A leg time obtained by dividing by the zero speed would turn infinite or NaN and spread
        // into the positions, so each customer is checked after each frame.
        for (const sCustomerState& each : state().m_customers)
            ASSERT_TRUE(std::isfinite(each.position.x) && std::isfinite(each.position.y) &&
                        std::isfinite(each.leg_timer));
    }
}

// ---- damaged records -----------------------------------------------------------------------------------

struct sDamage
{
    const char* name;
    // Applied to a sound, freshly added record, so that each case breaks one thing.
    std::function<void(sCustomerState&)> damage;
    bool releases_place;
};

class DamagedCustomer : public CustomerMachine, public ::testing::WithParamInterface<sDamage>
{
};

TEST_P(DamagedCustomer, IsTakenOffTheMarketWithoutACrash)
{
    // The flag selects the kind of customer as well as the expected release: only a contract
    // customer holds a place, and a regular one must not free a place it never had.
    sCustomerState& c = GetParam().releases_place ? addContract(50.0f, 50.0f) : addRegular();
    GetParam().damage(c);
    EXPECT_FALSE(updateCustomerState(c, 0.05f));
    EXPECT_EQ(market->count("releaseKontraktPlace 7"), GetParam().releases_place ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedCustomer,
    ::testing::Values(
        sDamage{"StateZero", [](sCustomerState& c) { c.state = 0; }, false},
        sDamage{"StateNine", [](sCustomerState& c) { c.state = 9; }, false},
        sDamage{"WaypointOutside", [](sCustomerState& c) { c.waypoint = 99; }, false},
        sDamage{"GoalOutside", [](sCustomerState& c) { c.goal = -1; }, false},
        sDamage{"AtCounterAwayFromGoal",
                [](sCustomerState& c) {
                    c.state = sCustomerState::kAtCounter;
                    // The goal is still counter 0, so the record claims to stand at a counter it
                    // was not heading for.
                    c.waypoint = GraphMarket::kCounter4Point;
                },
                false},
        sDamage{"AtAWaypointOfNoCounter",
                [](sCustomerState& c) {
                    c.state = sCustomerState::kAtCounter;
                    // Waypoint and goal agree here, so only the lookup of a counter at that point
                    // can reveal the damage.
                    c.waypoint = c.goal = GraphMarket::kInnerB;
                },
                false},
        sDamage{"ContractAtCounter",
                [](sCustomerState& c) {
                    c.state = sCustomerState::kAtCounter;
                    // The position is made consistent, which leaves the counter state as the only
                    // thing wrong for a contract customer.
                    c.waypoint = c.goal;
                },
                true},
        sDamage{"ContractWithWaypointOutside",
                [](sCustomerState& c) {
                    c.state = sCustomerState::kWalking;
                    c.waypoint = 42;
                },
                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerMachine, ACounterGoalNamingNoCounterIsTakenOff)
{
    sCustomerState& c = addRegular();
    c.goal = GraphMarket::kInnerA;
    c.waypoint = GraphMarket::kInnerA;
    c.to_counter = 1;
    c.state = sCustomerState::kWalking;
    // With no leg time left and the waypoint equal to the goal, this update handles the arrival.
    // It then finds no counter at the inner point, although to_counter says there is one.
    c.leg_timer = 0.0f;
    EXPECT_FALSE(updateCustomerState(c, 0.05f));
}

// ---- saved and loaded ----------------------------------------------------------------------------------

// A customer saved in each state goes on after the load exactly as it would have gone on.
TEST_F(CustomerMachine, CustomersSavedInEveryStateGoOnWhereTheyWere)
{
    // The two customers cover the states between them: the offer runs out after 8 seconds so that
    // the contract customer leaves as well, and the regular one passes through the counter states.
    addContract(8.0f, 100.0f);
    addRegular();
    std::set<std::int32_t> states_saved;
    for (int frame = 0; frame < 2000 && !state().m_customers.empty(); ++frame)
    {
        bool fresh_state = false;
        // The insert has to stand on the left of the ||. The other way round it would be skipped
        // once one new state was found, and a second new state in the same frame would not be
        // recorded.
        for (const sCustomerState& c : state().m_customers)
            fresh_state = states_saved.insert(c.state).second || fresh_state;
        if (fresh_state)
        {
            const std::vector<sCustomerState> before = state().m_customers;
            cSaveWriter out;
            state().write(out);
            // Emptying the list makes sure that the customers compared below come from the save,
            // and the following frames then run on the loaded records.
            state().m_customers.clear();
            cSaveReader in(out.bytes(), "customers.save", out.size());
            state().read(in);
            ASSERT_EQ(state().m_customers, before) << "saved in frame " << frame;
        }
        runMarketStep(*game, 0.05f);
    }
    EXPECT_EQ(states_saved.size(), 8u) << "every state was saved on the way";
    EXPECT_TRUE(state().m_customers.empty()) << "and both customers left in the end";
}

} // namespace
} // namespace test
