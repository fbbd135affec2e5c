// The game state's operations that other parts of the game call: money and stars, the searches over
// placed objects and customers, removing objects and customers, adding a customer through the
// market, and the farmer's state.

#include <gtest/gtest.h>

#include <set>

#include "game/simulation/CounterChoice.h"
#include "game/simulation/GameRandom.h"
#include "game/state/sGameState.h"
#include "tests/support/FakeMarket.h"

namespace
{

// Works on the one shared game state, so it resets it before and after each test; otherwise money,
// objects or customers would leak into the next one. The random seed is fixed as well, because
// adding a customer draws a look and may draw a goal.
class GameStateAccessors : public ::testing::Test
{
protected:
    GameStateAccessors()
    {
        state.reset(true);
        seedGameRandom(1);
    }
    ~GameStateAccessors() override { state.reset(true); }

    // Appends a record directly, with the fields not named here at their defaults, and returns the
    // stored record so that a test can change it further.
    sPlacedObject& place(std::int32_t uid, std::int32_t kind, std::int32_t model)
    {
        sPlacedObject object;
        object.uid = uid;
        object.kind = kind;
        object.model = model;
        state.m_objects.push_back(object);
        return state.m_objects.back();
    }

    sTask task(std::int32_t target)
    {
        sTask queued;
        queued.target = target;
        return queued;
    }

    // A reference to the shared instance and not a copy, so the code under test sees what the
    // tests set.
    sGameState& state = *sGameState::instance();
};

TEST_F(GameStateAccessors, MoneyChangesAreFollowedByTheirAwards)
{
    state.m_award_stats[18].progress = 5;
    // The money is already 0, so the call ends early and leaves the award at 5, even with true as
    // the second argument.
    state.setMoney(0, true);
    EXPECT_EQ(state.m_award_stats[18].progress, 5) << "the same value changes nothing";

    state.setMoney(700, false);
    EXPECT_EQ(state.getMoney(), 700);
    EXPECT_EQ(state.m_award_stats[18].progress, 700);
    EXPECT_EQ(state.m_award_stats[19].progress, 700);
    state.setMoney(300, true);
    EXPECT_EQ(state.m_award_stats[18].progress, 300) << "decreases too";
    EXPECT_EQ(state.m_award_stats[19].progress, 300);

    state.setStars(4, true);
    EXPECT_EQ(state.getStars(), 4);
    // Stars have awards of their own: changing them must leave the money award at 300.
    EXPECT_EQ(state.m_award_stats[18].progress, 300);
}

TEST_F(GameStateAccessors, PendingBonusesArePaidWithoutOverflow)
{
    state.m_money = 2147483000;
    state.m_bonus_money = 5000;
    state.m_farm_experience = 10;
    state.m_bonus_farm_experience = 90;
    state.payPendingBonuses();
    // Only 647 of the 5000 fit below the largest 32-bit value. The sum stops there, and the bonus
    // is cleared in full, so the remaining 4353 are not paid later.
    EXPECT_EQ(state.m_money, 2147483647);
    EXPECT_EQ(state.m_farm_experience, 100);
    EXPECT_EQ(state.m_bonus_money, 0);
    EXPECT_EQ(state.m_bonus_farm_experience, 0);
}

TEST_F(GameStateAccessors, FindsPlacedObjectsByUidKindAndModel)
{
    place(300, sPlacedObject::kScythe, 2);
    place(301, sPlacedObject::kScythe, 2);
    // The package is found by what spare[3] holds; the hotbed below keeps its default there, so
    // the same search over hotbeds finds nothing.
    place(302, sPlacedObject::kSeedPackage, 0).spare[3] = 77;
    place(303, sPlacedObject::kSpade, 1);
    place(304, sPlacedObject::kHotbed, 0);

    EXPECT_EQ(state.findObject(303).kind, sPlacedObject::kSpade);
    EXPECT_EQ(state.findObjectOrNull(999), nullptr);
    // The reset itself places objects 200 and 201, the latter a scythe of model 0, so the tests
    // number their own objects from 300.
    EXPECT_TRUE(state.hasObject(200));
    EXPECT_FALSE(state.hasObject(999));
    try
    {
        state.findObject(999);
        ADD_FAILURE() << "an unknown uid must throw";
    }
    catch (const char* text)
    {
        // The exception is a bare text and not a std::exception, so callers must catch const char*
        // to see it.
        EXPECT_STREQ(text, "not found uid");
    }

    EXPECT_EQ(state.findScythe(0)->uid, 201);
    EXPECT_EQ(state.findSpade(1)->uid, 303);
    EXPECT_EQ(state.findSpade(2), nullptr);
    // 300 and 301 share model 2; a later object replaces the best one only with a strictly higher
    // model.
    EXPECT_EQ(state.findBestScythe()->uid, 300) << "the first of the highest model";
    EXPECT_EQ(state.findBestSpade()->uid, 303);
    EXPECT_EQ(state.findFirstSeedPackage()->uid, 302);
    EXPECT_EQ(state.findSeedPackageFor(77)->uid, 302);
    EXPECT_EQ(state.findHotbedFor(77), nullptr);

    std::set<sPlacedObject*> scythes;
    state.collectScythes(scythes);
    // 300, 301 and the scythe 201 from the reset.
    EXPECT_EQ(scythes.size(), 3u);
    std::set<sPlacedObject*> hotbeds;
    state.collectHotbeds(hotbeds);
    ASSERT_EQ(hotbeds.size(), 1u);
    EXPECT_EQ((*hotbeds.begin())->uid, 304);
}

TEST_F(GameStateAccessors, TheCarriedHarvestIsTheScythesLoad)
{
    state.findObject(201).harvest = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
    state.m_carried_object = 201;
    // The entries are summed up to the last one: 1 + 2 + 4 = 7.
    EXPECT_EQ(state.getCarriedHarvest(), 7);
    // With nothing carried there is no scythe to look up, and the result is a thrown text, not 0.
    // Callers must check for a carried object first.
    state.m_carried_object = -1;
    EXPECT_THROW(state.getCarriedHarvest(), const char*);
}

TEST_F(GameStateAccessors, RemovingAnObjectEndsEveryTaskAimedAtIt)
{
    place(300, sPlacedObject::kSprinkle, 0);
    // Two aimed at the object, one before and one after a task that must stay, so dropping them
    // while going through the queue must not skip any.
    state.m_tasks = {task(300), task(4), task(300), task(-2)};
    state.m_current_task = task(300);

    state.removeObject(999);
    // Two objects from the reset and the sprinkler.
    EXPECT_EQ(state.m_objects.size(), 3u) << "an unknown uid changes nothing";

    state.removeObject(300);
    EXPECT_FALSE(state.hasObject(300));
    ASSERT_EQ(state.m_tasks.size(), 2u);
    EXPECT_EQ(state.m_tasks[0].target, 4) << "the other tasks keep their order";
    EXPECT_EQ(state.m_tasks[1].target, -2);
    EXPECT_FALSE(state.m_current_task.isActive()) << "no task in progress aims at a deleted object";

    state.m_current_task = task(4);
    state.removeObject(201);
    EXPECT_EQ(state.m_current_task.target, 4) << "a task aimed elsewhere goes on";
}

TEST_F(GameStateAccessors, RemovingACustomerMovesTheLastIntoItsSlot)
{
    test::FakeMarket market;
    for (std::int32_t id : {1, 2, 3})
    {
        sCustomerState customer;
        customer.id = id;
        state.m_customers.push_back(customer);
    }
    state.removeCustomer(1);
    ASSERT_EQ(state.m_customers.size(), 2u);
    // The last record fills the gap, so 1, 2, 3 becomes 3, 2. An index or pointer kept across a
    // removal may then mean another customer; keep the id and search again.
    EXPECT_EQ(state.m_customers[0].id, 3);
    EXPECT_EQ(state.m_customers[1].id, 2);
    EXPECT_EQ(market.removed_views, std::vector<std::int32_t>{1});
    EXPECT_EQ(state.findCustomerOrNull(1), nullptr);
    EXPECT_EQ(state.findCustomer(2).id, 2);
    EXPECT_THROW(state.findCustomer(1), const char*);
    // An unknown id is ignored, unlike in findCustomer, which throws.
    state.removeCustomer(42);
    EXPECT_EQ(state.m_customers.size(), 2u);
}

TEST_F(GameStateAccessors, ARegularCustomerWalksToTheCheapestCounterWithItsProduct)
{
    test::FakeMarket market;
    state.m_products[9].price = 40;
    state.m_competitor_products[9].price = 30;
    // The player asks 40 at counter 0 and the competitors 30 at counters 4 and 5, each on a
    // different shelf, so the search has to look past the first shelf and compare prices before it
    // settles the tie.
    state.m_counters[0].shelf[0] = {5, 9, 10, 0, 0};
    state.m_counters[4].shelf[1] = {2, 9, 10, 0, 0};
    state.m_counters[5].shelf[2] = {1, 9, 10, 0, 0};

    ASSERT_TRUE(state.addCustomer(7, 2, 9, 0, Vector2(0.0f, 0.0f), -1, Vector2(), false, 0, 0, 50.0f, 0.0f, false));
    const sCustomerState& customer = state.m_customers.back();
    EXPECT_EQ(customer.goal, 14) << "counters 4 and 5 ask 30; the lower index wins";
    EXPECT_EQ(customer.to_counter, 1);
    EXPECT_EQ(customer.goal_point, Vector2(1400.0f, 0.0f));
    EXPECT_EQ(customer.waypoint, 1);
    EXPECT_EQ(customer.state, sCustomerState::kWalking);
    EXPECT_EQ(customer.pose, -1);
    EXPECT_GE(customer.look, 0);
    EXPECT_LT(customer.look, 3);
    EXPECT_EQ(customer.direction, Vector2(1.0f, 0.0f));
    EXPECT_EQ(customer.velocity, Vector2(100.0f, 0.0f)) << "hurrying to a counter";
    // The first leg, to waypoint 1, is 100 long at a speed of 100, which takes 1 s. The hurry
    // doubles the 50 of a customer without a counter.
    EXPECT_FLOAT_EQ(customer.leg_timer, 1.0f);
    EXPECT_EQ(customer.time_left, 50.0f);
    EXPECT_EQ(customer.is_task, 0);

    EXPECT_FALSE(state.addCustomer(7, 2, 9, 0, Vector2(), -1, Vector2(), false, 0, 0, 50.0f, 0.0f, false))
        << "ids stay unique";
    EXPECT_FALSE(state.addCustomer(8, 6, 9, 0, Vector2(), -1, Vector2(), false, 0, 0, 50.0f, 0.0f, false))
        << "an unknown customer type";
}

TEST_F(GameStateAccessors, ACustomerWithoutACounterWandersToAnInnerPoint)
{
    test::FakeMarket market;
    // No counter sells product 20, so the customer starts from point 3 and gets inner point 5 as
    // its goal, with 4 as the next step on the way.
    ASSERT_TRUE(state.addCustomer(1, 0, 20, 3, Vector2(300.0f, 0.0f), -1, Vector2(), false, 0, 0, 50.0f, 0.0f, false));
    const sCustomerState& customer = state.m_customers.back();
    EXPECT_EQ(customer.goal, 5);
    EXPECT_EQ(customer.to_counter, 0);
    EXPECT_EQ(customer.waypoint, 4);
    EXPECT_EQ(customer.velocity, Vector2(50.0f, 0.0f)) << "no hurry";
    EXPECT_EQ(findBestCounterWayPoint(customer), -1);
}

TEST_F(GameStateAccessors, AContractCustomerNeedsAFreeContractPlace)
{
    test::FakeMarket market;
    market.free_contract_places = {2};
    ASSERT_TRUE(state.addCustomer(1, 1, 5, 0, Vector2(), -1, Vector2(), false, 25, 8, 0.0f, 30.0f, false));
    const sCustomerState& contract = state.m_customers.back();
    EXPECT_EQ(contract.goal, 2);
    EXPECT_EQ(contract.is_task, 1);
    EXPECT_EQ(contract.time_left, 60.0f) << "a contract without a time runs on 60 s timers";
    // The running offer timer takes the 60 s as well, while offer_time keeps the 30 s that were
    // asked for.
    EXPECT_EQ(contract.offer_timer, 60.0f);
    EXPECT_EQ(contract.offer_time, 30.0f);
    EXPECT_EQ(contract.velocity, Vector2(50.0f, 0.0f)) << "contract customers do not hurry";

    // The only free contract place went to the first customer, so this one is refused and no
    // record is left behind.
    EXPECT_FALSE(state.addCustomer(2, 1, 5, 0, Vector2(), -1, Vector2(), false, 25, 8, 10.0f, 30.0f, false));
    EXPECT_EQ(state.m_customers.size(), 1u) << "no free place: no customer";
}

TEST_F(GameStateAccessors, AGivenGoalKeepsItsPointAndAZeroLegTakesNoTime)
{
    test::FakeMarket market;
    // At speed 0 the leg time would be length divided by zero; both the time and the velocity come
    // out as 0 instead.
    market.walk_speed = 0.0f;
    ASSERT_TRUE(state.addCustomer(1, 0, 5, 2, Vector2(200.0f, 0.0f), 6, Vector2(9.0f, 9.0f), true, 0, 0, 5.0f, 0.0f, false));
    const sCustomerState& customer = state.m_customers.back();
    EXPECT_EQ(customer.goal_point, Vector2(9.0f, 9.0f));
    EXPECT_EQ(customer.to_counter, 1);
    EXPECT_EQ(customer.leg_timer, 0.0f) << "no speed: no division";
    EXPECT_EQ(customer.velocity, Vector2());

    market.walk_speed = 10.0f;
    // The speed is positive now, but start and goal are both point 2, so the leg has no length and
    // no direction to work out.
    ASSERT_TRUE(state.addCustomer(2, 0, 5, 2, Vector2(200.0f, 0.0f), 2, Vector2(), false, 0, 0, 5.0f, 0.0f, false));
    EXPECT_EQ(state.m_customers.back().leg_timer, 0.0f) << "a leg of length 0";
    EXPECT_EQ(state.m_customers.back().velocity, Vector2());
}

TEST_F(GameStateAccessors, WithoutAMarketNoCustomerIsAdded)
{
    EXPECT_FALSE(state.addCustomer(1, 0, 5, 0, Vector2(), -1, Vector2(), false, 0, 0, 5.0f, 0.0f, false));
    sCustomerState customer;
    customer.id = 3;
    // Put in directly, since addCustomer refuses without a market.
    state.m_customers.push_back(customer);
    state.removeCustomer(3);
    EXPECT_TRUE(state.m_customers.empty()) << "the record goes even without a market view to delete";
}

TEST_F(GameStateAccessors, ATradersCounterSellsAtItsOwnShelfPrice)
{
    sCounterState& trader = state.m_counters[2];
    trader.owner = sCounterState::kTrader;
    // The second value is the product and the last the shelf's own price: 55 counts at this
    // trader, whatever the player asks for product 12.
    trader.shelf[1] = {3, 12, 10, 0, 55};
    // Price 40 and base price 35 differ from the shelf's 55, so each answer below shows which
    // source it came from.
    state.m_products[12] = {0, 40, 35, 0.0f, 0};
    EXPECT_EQ(trader.getPrice(12), 55);
    EXPECT_EQ(trader.getPrice(13), sCounterState::kNoPrice);
    EXPECT_EQ(state.m_counters[0].getPrice(12), 40) << "the player's counter";
    EXPECT_EQ(state.m_counters[4].getPrice(12), 10) << "a competitor's counter";
    EXPECT_EQ(trader.getBasePrice(12), 35);
    // The products end at 68, so 69 must give the no-price value and not a read past the table.
    EXPECT_EQ(trader.getPrice(69), sCounterState::kNoPrice);
}

TEST_F(GameStateAccessors, TheFarmerIsBusyWhileTasksWaitHeWalksOrWorks)
{
    EXPECT_FALSE(state.isPersonBusy());
    state.m_tasks.push_back(task(3));
    EXPECT_TRUE(state.isPersonBusy());
    // Each cause is removed before the next is set, so every check shows that its cause alone
    // makes the farmer busy.
    state.m_tasks.clear();
    state.m_walk_target = Vector2(1.0f, 1.0f);
    EXPECT_TRUE(state.isPersonBusy());
    state.m_walk_target = state.m_person_position;
    state.m_person_mode = 7;
    EXPECT_TRUE(state.isPersonBusy());

    for (std::int32_t kind = 0; kind <= 10; ++kind)
    {
        // Only kinds 5, 6 and 7 are scythe jobs; the loop also covers the neighbours 4 and 8,
        // where a wrong bound would show.
        state.m_job_kind = kind;
        EXPECT_EQ(state.isScytheJob(), kind >= 5 && kind <= 7) << kind;
    }
}

TEST_F(GameStateAccessors, StocksAndPricesAnswerZeroOutsideTheProductRange)
{
    state.m_products[3].stock = 4;
    state.m_products[68].stock = 2147483647;
    EXPECT_EQ(state.getStock(3), 4);
    EXPECT_EQ(state.getStock(-1), 0);
    EXPECT_EQ(state.getSellingPrice(69), 0);
    // Adding the 4 units of product 3 to a stock already at the 32-bit limit would overflow, so
    // the total stays at the limit.
    EXPECT_EQ(state.getTotalStock(), 2147483647) << "saturates";
    EXPECT_EQ(state.getFieldState(70), nullptr);
    // Fields reach index 69, one further than products, so the two ranges need separate bounds.
    EXPECT_EQ(state.getFieldState(69), &state.m_fields[69]);
    EXPECT_EQ(state.getCounterState(-1), nullptr);
    EXPECT_EQ(state.getFreeWarehouseSpace(), 0) << "no warehouse, no room";
}

} // namespace
