/*
 * Drives the simulation with hand-picked frame times and checks what it leaves in the shared game
 * state and in the doubles' call logs. The first tests run whole frames through the game object
 * and check the order of the steps, the pause and which clock runs; the later ones call the
 * market, production and object lifetime steps directly. Each fixture builds on the game started
 * by SimulationTest::SetUp, so its own doubles are created after that call and destroyed before
 * the base TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/simulation/ProductionRecipes.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/scenario/cGameplay.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/game/simulation/SimulationFixture.h"

namespace test
{
namespace
{

// The index of the first logged call that begins with the text; -1 when none does.
std::ptrdiff_t firstCall(const std::vector<std::string>& log, const std::string& call)
{
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; the arguments of a call may be left out of the searched text.
    const auto found =
        std::find_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(call, 0) == 0; });
    // The index doubles as a time stamp: of two calls in one log, the earlier has the smaller
    // index.
    return found == log.end() ? -1 : found - log.begin();
}

// ---- the frame -----------------------------------------------------------------------------------------

class SimulationFrame : public SimulationTest
{
protected:
    // The base goes first, because it starts the game and deletes the game's own farm and
    // production scenes. Both doubles then write to the log the market already uses, which lets a
    // test compare the order of calls across the three steps.
    void SetUp() override
    {
        SimulationTest::SetUp();
        manufacture = std::make_unique<RecordingManufacture>(&log);
        farm = std::make_unique<RecordingFarm>(&log);
    }
    void TearDown() override
    {
        farm.reset();
        manufacture.reset();
        SimulationTest::TearDown();
    }

    std::unique_ptr<RecordingManufacture> manufacture;
    std::unique_ptr<RecordingFarm> farm;
};

TEST_F(SimulationFrame, WhilePausedOnlyTheGameTimeGrows)
{
    addRegular();
    // A copy, since first() points at the live record and comparing that with itself would prove
    // nothing.
    const sCustomerState before = *first();
    const float scenario_clock = state().m_scenario_clock;
    game->setPause(true);
    for (int frame = 0; frame < 10; ++frame)
        game->runFrame(0.1f);
    EXPECT_NEAR(game->getGameTime(), 1.0f, 1e-4f);
    EXPECT_EQ(*first(), before);
    EXPECT_EQ(firstCall(log, "updateWaitGauges"), -1);
    EXPECT_FLOAT_EQ(state().m_scenario_clock, scenario_clock);

    game->setPause(false);
    game->runFrame(0.1f);
    // The same customer moves once the pause ends, so the unchanged record above was the work of
    // the pause and not of a customer who had nowhere to go.
    EXPECT_NE(first()->leg_timer, before.leg_timer);
}

TEST_F(SimulationFrame, TheScenarioAndTheLevelRunOnTheFramesTime)
{
    ASSERT_NE(cGameplay::getInstance(), nullptr);
    // No tutorial step stops the scenario here.
    delete cTutorialManager::getInstance();
    state().m_scenario_clock = 0.0f;
    game->runFrame(0.25f);
    EXPECT_FLOAT_EQ(state().m_scenario_clock, 0.25f);

    // With both flags set the level takes over the frame time: its clock gets 0.25 + 0.5 = 0.75 s
    // while the scenario clock stays where the first frame left it.
    state().m_level_announced = 1;
    state().m_level_accepted = 1;
    state().m_level_clock = 0.0f;
    game->runFrame(0.25f);
    game->runFrame(0.5f);
    EXPECT_FLOAT_EQ(state().m_level_clock, 0.75f);
    EXPECT_FLOAT_EQ(state().m_scenario_clock, 0.25f) << "the timeline stands while a level runs";
}

TEST_F(SimulationFrame, StepsRunInOrderMarketProductionLifetimes)
{
    state().m_places[0].type = 0;
    state().m_places[0].level = 0;
    sPlacedObject hotbed;
    hotbed.uid = 300;
    hotbed.kind = sPlacedObject::kHotbed;
    // Shorter than the 0.1 s frame, so the hotbed finishes expanding in this very frame and the
    // lifetime step leaves a call in the log.
    hotbed.expand_timer = 0.01f;
    state().m_objects.push_back(hotbed);

    game->runFrame(0.1f);
    const std::ptrdiff_t market_step = firstCall(log, "updateWaitGauges");
    const std::ptrdiff_t production = firstCall(log, "isHouseHolding 0");
    const std::ptrdiff_t lifetimes = firstCall(log, "startObjectWorking 300");
    // A missing call has index -1, so the two order checks below also fail when production or
    // lifetimes logged nothing; only the market's index needs a check of its own.
    ASSERT_NE(market_step, -1);
    EXPECT_LT(market_step, production);
    EXPECT_LT(production, lifetimes);
}

// The timers add a frame's time according to the flag left by the frame before. The first 0.5 s
// frame sets the flag but adds nothing, the second brings the time to 0.5 and the third to 1.5.
// The award shows whole seconds with the fraction dropped, so 0.5 gives 0 and 1.5 gives 1.
TEST_F(SimulationFrame, TheAwardTimersLagOneFrameBehindTheirConditions)
{
    for (sProductionPlace& place : state().m_places)
    {
        place.type = 0;
        place.level = 0;
        place.loaded = 10;
    }
    state().m_all_producing = 0;
    game->runFrame(0.5f);
    EXPECT_EQ(state().m_all_producing, 1);
    EXPECT_FLOAT_EQ(state().m_all_producing_time, 0.0f);
    game->runFrame(0.5f);
    EXPECT_FLOAT_EQ(state().m_all_producing_time, 0.5f);
    EXPECT_EQ(state().m_award_stats[22].progress, 0);
    game->runFrame(1.0f);
    EXPECT_EQ(state().m_award_stats[22].progress, 1);

    // One empty place ends the run. The flag falls in this frame, yet the time still grows from
    // 1.5 to 2.0, and the award returns to 0 a frame later.
    state().m_places[3].type = sProductionPlace::kEmpty;
    game->runFrame(0.5f);
    EXPECT_EQ(state().m_all_producing, 0);
    EXPECT_FLOAT_EQ(state().m_all_producing_time, 2.0f) << "the flag breaks the run only next frame";
    game->runFrame(0.5f);
    EXPECT_EQ(state().m_award_stats[22].progress, 0);

    // The flag is set before the frame begins, so the whole 1.5 s count at once and the award
    // shows 1.
    state().m_all_watered = 1;
    game->runFrame(1.5f);
    EXPECT_EQ(state().m_award_stats[14].progress, 1);
}

// Which of the timeline and the level run, by the level flags and a showing tutorial step.
struct sRouteCase
{
    const char* name;
    bool announced;
    bool accepted;
    bool tutorial_step_showing;
    // The expected outcome. The two clocks exclude each other, and both stand still while a level
    // is announced but not accepted or while a tutorial step shows.
    bool timeline_runs;
    bool level_runs;
};

class SimulationRoute : public SimulationFrame, public ::testing::WithParamInterface<sRouteCase>
{
};

TEST_P(SimulationRoute, RunsTheTimelineOrTheLevel)
{
    const sRouteCase& route = GetParam();
    // The case with a showing step depends on this: it sets step 5 on the manager and expects the
    // timeline to stop for it.
    ASSERT_TRUE(cTutorialManager::getInstance()->isEnabled()) << "the fixture turns the tutorial on";
    state().m_level_announced = route.announced ? 1 : 0;
    state().m_level_accepted = route.accepted ? 1 : 0;
    if (route.tutorial_step_showing)
        cTutorialManager::getInstance()->setCurrentStep(5);
    // Both clocks are noted before the run, so the checks below ask only whether each one grew,
    // not by how much.
    const float scenario_clock = state().m_scenario_clock;
    const float level_clock = state().m_level_clock;

    // Through the logic frames, so that the timeline and the level read the engine's frame time.
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(state().m_scenario_clock > scenario_clock, route.timeline_runs);
    EXPECT_EQ(state().m_level_clock > level_clock, route.level_runs);
    EXPECT_GT(game->getGameTime(), 0.0f);
    EXPECT_NE(firstCall(log, "updateWaitGauges"), -1) << "the other steps run in every case";
}

// The last argument turns each case's name into the suffix of its test name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    LevelFlags, SimulationRoute,
    ::testing::Values(sRouteCase{"NoLevel", false, false, false, true, false},
                      sRouteCase{"AnnouncedNotAccepted", true, false, false, false, false},
                      sRouteCase{"Accepted", true, true, false, false, true},
                      sRouteCase{"TutorialStepShowing", false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the market step -----------------------------------------------------------------------------------

using MarketStep = SimulationTest;

TEST_F(MarketStep, ACustomerComesEachIntervalWithADrawnProduct)
{
    for (sProductState& product : state().m_products)
        product.demand = 0.0f;
    // With the demand of the other products at 0, the draw has one possible result and the test
    // does not depend on the random seed.
    state().m_products[kProduct].demand = 1.0f;
    state().m_customer_interval = 10.0f;
    state().m_customer_timer = 0.05f;

    runMarketStep(*game, 0.1f);
    ASSERT_EQ(state().m_customers.size(), 1u);
    const sCustomerState& c = state().m_customers[0];
    EXPECT_EQ(c.product, kProduct);
    EXPECT_FLOAT_EQ(c.time_left, market->wait_timeout);
    EXPECT_FLOAT_EQ(c.total_time, market->wait_timeout);
    EXPECT_EQ(c.is_task, 0);
    // The timer restarts at the full interval; the 0.05 s by which the step overran it are not
    // carried over.
    EXPECT_FLOAT_EQ(state().m_customer_timer, 10.0f);

    // Takes the timer from 10 s down to about 1 s, so no second customer is due yet.
    runMarketStep(*game, 9.0f);
    EXPECT_EQ(state().m_customers.size(), 1u) << "not before the interval is over";
}

TEST_F(MarketStep, NobodyComesWhenNoProductIsInDemand)
{
    for (sProductState& product : state().m_products)
        product.demand = 0.0f;
    state().m_customer_interval = 10.0f;
    state().m_customer_timer = 0.0f;
    runMarketStep(*game, 0.1f);
    EXPECT_TRUE(state().m_customers.empty());
    EXPECT_EQ(market->count("spawnCustomer"), 0);
    // The interval starts again even though nobody came, so an empty draw is not repeated in every
    // frame.
    EXPECT_FLOAT_EQ(state().m_customer_timer, 10.0f);
}

TEST_F(MarketStep, ADamagedIntervalFallsBackToTheNewGameInterval)
{
    state().m_products[kProduct].demand = 1.0f;
    // NaN needs its own case because comparisons such as interval <= 0 are false for it, so a
    // plain range check would let it through.
    for (float interval : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        state().m_customer_interval = interval;
        state().m_customer_timer = 0.0f;
        runMarketStep(*game, 0.1f);
        // The first step replaces the interval, lets a customer in and restarts the timer; this
        // second one only takes 0.1 s off it. Had the timer stayed at or below 0, another customer
        // would come here and the count after the loop would exceed 3.
        runMarketStep(*game, 0.1f);
        EXPECT_EQ(state().m_customer_interval, sGameState::kNewGameCustomerInterval) << interval;
        EXPECT_NEAR(state().m_customer_timer, sGameState::kNewGameCustomerInterval - 0.1f, 1e-3f);
    }
    EXPECT_EQ(market->count("spawnCustomer"), 3) << "one customer per damaged interval, not one per frame";
}

TEST_F(MarketStep, AFullMarketTakesNobodyIn)
{
    // Contract customers holding their places for good fill the market to its cap.
    sCustomerState holder;
    holder.state = sCustomerState::kAtContractPlace;
    // Waypoint and goal are the same point, so the customer has already arrived and does not walk
    // away during the step.
    holder.waypoint = holder.goal = GraphMarket::kContractPlace;
    holder.task_count = 1;
    holder.is_task = 1;
    for (std::size_t id = 0; id < sGameState::kMaxCustomers; ++id)
    {
        // Ids start at 100 and differ, because customers are looked up and removed by id.
        holder.id = static_cast<std::int32_t>(id + 100);
        state().m_customers.push_back(holder);
    }
    // Demand and a timer that has run out would bring a customer in this step, which leaves the
    // cap as the reason nobody comes.
    state().m_products[kProduct].demand = 1.0f;
    state().m_customer_timer = 0.0f;
    runMarketStep(*game, 0.1f);
    EXPECT_EQ(state().m_customers.size(), sGameState::kMaxCustomers);
    EXPECT_EQ(market->count("spawnCustomer"), 0);
}

TEST_F(MarketStep, TheCompetitorsRevisePricesWhenTheirTimerRunsOut)
{
    // The fixture sets this timer to 1.0e9 s to keep revisions out of the other tests; here it
    // runs out within the first step.
    state().m_price_revision_timer = 0.05f;
    runMarketStep(*game, 0.1f);
    EXPECT_EQ(market->count("revisePrices"), 1);
    // The market double names the delay until the next revision, and the second step of 0.1 s must
    // not reach it.
    EXPECT_FLOAT_EQ(state().m_price_revision_timer, market->revision_delay);
    runMarketStep(*game, 0.1f);
    EXPECT_EQ(market->count("revisePrices"), 1);
}

// ---- production ----------------------------------------------------------------------------------------

class ProductionStep : public SimulationTest
{
protected:
    // Type 0 (product 0 into 51) at level 0 makes a unit in 15 s.
    static constexpr float kUnitTime = 15.0f;
    // Matches the recipe table, where the output is 51 + type and the type here is 0.
    static constexpr std::int32_t kOutput = 51;

    // These doubles get no shared log, so the tests read the calls from manufacture->calls. Place
    // 0 starts with two units loaded, enough to tell a finished unit from a finished job, and the
    // warehouse has a capacity of 1000 so that room is no concern unless a test lowers it.
    void SetUp() override
    {
        SimulationTest::SetUp();
        manufacture = std::make_unique<RecordingManufacture>();
        warehouse = std::make_unique<FixedWareHouse>(1000);
        place().type = 0;
        place().level = 0;
        place().loaded = 2;
    }
    void TearDown() override
    {
        warehouse.reset();
        manufacture.reset();
        SimulationTest::TearDown();
    }

    static sProductionPlace& place(std::size_t index = 0) { return state().m_places[index]; }

    std::unique_ptr<RecordingManufacture> manufacture;
    std::unique_ptr<FixedWareHouse> warehouse;
};

TEST_F(ProductionStep, ProgressFollowsTheBuildingsProductionTime)
{
    ASSERT_FLOAT_EQ(game->getDepotInfo(0, 0).speed, kUnitTime);
    place(1).type = 0;
    place(1).level = 0;
    runProductionStep(*game, 1.5f);
    // 1.5 s of a 15 s unit are 10 percent; progress is kept as a percentage from 0 to 100.
    EXPECT_NEAR(place().progress, 10.0f, 1e-4f);
    EXPECT_EQ(manufacture->animation_steps[0], 1);
    EXPECT_EQ(manufacture->animation_restarts[1], 1) << "a building with nothing loaded";
    EXPECT_EQ(manufacture->animation_restarts[2], 0) << "an empty place";
}

TEST_F(ProductionStep, ACompletedUnitGoesToStoreAndCountsEverywhere)
{
    state().m_level_announced = state().m_level_accepted = 1;
    state().m_level.tutorial_type = -1;
    // A task holds the count still to be made and then the product, so one unit of 51 takes this
    // one from 2 to 1.
    state().m_level.tasks[0] = {2, kOutput};
    state().m_level.tasks[1] = {5, -1};
    place().progress = 99.0f;
    const std::int32_t stock = state().m_products[kOutput].stock;
    const std::int32_t manufacture_experience = state().m_manufacture_experience;

    // One second adds about 6.7 percent to 99. The unit is complete, and the surplus is dropped,
    // since progress restarts at exactly 0.
    runProductionStep(*game, 1.0f);
    EXPECT_EQ(state().m_products[kOutput].stock, stock + 1);
    EXPECT_EQ(place().loaded, 1);
    EXPECT_FLOAT_EQ(place().progress, 0.0f);
    EXPECT_EQ(state().m_product_experience[kOutput], 1);
    EXPECT_EQ(state().m_manufacture_experience, manufacture_experience + manufacture->experience_per_unit);
    EXPECT_EQ(state().m_award_stats[1].progress, 1);
    EXPECT_EQ(state().m_award_stats[4].progress, 1);
    EXPECT_EQ(state().m_level.tasks[0].count, 1);
    EXPECT_NE(firstCall(manufacture->calls, "unitMade 0 51"), -1);
    // One of the two units is still loaded, so the building has made a unit but has not finished
    // its job.
    EXPECT_EQ(firstCall(manufacture->calls, "jobDone"), -1);

    place().progress = 99.0f;
    runProductionStep(*game, 1.0f);
    EXPECT_EQ(place().loaded, 0);
    EXPECT_NE(firstCall(manufacture->calls, "jobDone 0"), -1) << "the building ran empty";
}

TEST_F(ProductionStep, AFullWarehouseKeepsThePlaceWaitingAtOneHundredPercent)
{
    // Capacity equal to the present stock leaves no room for even one unit.
    warehouse->capacity = state().getTotalStock();
    place().progress = 99.0f;
    for (int frame = 0; frame < 3; ++frame)
        runProductionStep(*game, 1.0f);
    // Progress stops at 100 instead of climbing by 6.7 each frame, and the input is not used up
    // until the product can be stored.
    EXPECT_FLOAT_EQ(place().progress, 100.0f);
    EXPECT_EQ(place().loaded, 2);
    EXPECT_EQ(state().m_all_producing, 0);

    // Room for one unit is enough: the waiting unit goes to store in the next step, however short,
    // and the place starts on its second one from 0.
    warehouse->capacity += 1;
    runProductionStep(*game, 0.01f);
    EXPECT_FLOAT_EQ(place().progress, 0.0f);
    EXPECT_EQ(place().loaded, 1);
}

TEST_F(ProductionStep, TheTutorialLessonRunsTenTimesAsFastAndMakesRoom)
{
    ASSERT_TRUE(cTutorialManager::getInstance()->isEnabled());
    // Undoes the fixture's mark of 2, which counts the lesson as done and would leave production
    // at its normal pace.
    state().m_tutorial_states[40] = 0;
    state().m_products[0].stock = 0;
    state().m_products[2].stock = 3;
    // Read after the stocks are set, so the warehouse is exactly full and the new unit fits only
    // if something is taken out.
    warehouse->capacity = state().getTotalStock();

    // 1.5 s at ten times the pace equal the 15 s of a whole unit.
    runProductionStep(*game, kUnitTime / 10.0f);
    EXPECT_EQ(place().loaded, 1) << "the unit was made";
    EXPECT_EQ(state().m_products[2].stock, 2) << "room was made from the first field product in store";
}

TEST_F(ProductionStep, NothingAdvancesWhileABuildingHoldsAfterALoad)
{
    place(3).type = 1;
    place(3).level = 0;
    // The hold is on place 3, yet place 0 makes no progress either: one holding building stops
    // production in all of them, while the animation of the loaded one goes on.
    manufacture->holding[3] = true;
    runProductionStep(*game, 5.0f);
    EXPECT_FLOAT_EQ(place().progress, 0.0f);
    EXPECT_EQ(manufacture->animation_steps[0], 1) << "the loaded building still moves";
}

TEST_F(ProductionStep, ATwoInputBuildingNeedsBothInputs)
{
    place().type = 3; // 52 and 53 into 54
    place().loaded = 4;
    place().loaded2 = 0;
    place().progress = 99.0f;
    // Four units of the first input do not help without the second: nothing is used up and the
    // animation restarts as in an unloaded building.
    runProductionStep(*game, 5.0f);
    EXPECT_EQ(place().loaded, 4);
    EXPECT_EQ(place().loaded2, 0) << "never below 0";
    EXPECT_EQ(manufacture->animation_restarts[0], 1);

    place().loaded2 = 1;
    runProductionStep(*game, 5.0f);
    // A unit takes one of each input, so 4 and 1 become 3 and 0.
    EXPECT_EQ(place().loaded, 3);
    EXPECT_EQ(place().loaded2, 0);
    EXPECT_EQ(state().m_products[54].stock, 1);
}

TEST_F(ProductionStep, AllProducingOnlyWhileAllTenPlacesProduce)
{
    for (std::size_t index = 0; index < kPlaceCount; ++index)
    {
        place(index).type = 0;
        place(index).level = 0;
        place(index).loaded = 3;
    }
    runProductionStep(*game, 0.1f);
    EXPECT_EQ(state().m_all_producing, 1);
    // The flag is worked out anew in each step, so a single place running out clears it at once.
    place(9).loaded = 0;
    runProductionStep(*game, 0.1f);
    EXPECT_EQ(state().m_all_producing, 0);
}

TEST_F(ProductionStep, APlaceSavedMidUnitGoesOnAfterALoad)
{
    runProductionStep(*game, 6.0f);
    const sProductionPlace before = place();
    cSaveWriter out;
    state().write(out);
    // Wiping the place makes sure that the equality below can come only from the saved bytes.
    place() = sProductionPlace();
    cSaveReader in(out.bytes(), "places.save", out.size());
    state().read(in);
    EXPECT_EQ(place(), before);
    // 6 s are already done, so 9 s remain; the extra 0.01 s keeps float rounding from leaving the
    // unit just short of 100 percent.
    runProductionStep(*game, kUnitTime - 6.0f + 0.01f);
    EXPECT_EQ(place().loaded, 1);
}

// ---- hotbeds and sprinklers ----------------------------------------------------------------------------

class ObjectLifetimes : public SimulationTest
{
protected:
    void SetUp() override
    {
        SimulationTest::SetUp();
        farm = std::make_unique<RecordingFarm>();
        // The place() helper adds records without raising these counts, so they are set by hand to
        // give a removal something to lower.
        state().m_hotbed_count = 1;
        state().m_sprinkle_count = 2;
    }
    void TearDown() override
    {
        farm.reset();
        SimulationTest::TearDown();
    }

    static sPlacedObject& place(std::int32_t uid, std::int32_t kind, float expand, float life, bool paid)
    {
        sPlacedObject object;
        object.uid = uid;
        object.kind = kind;
        object.expand_timer = expand;
        object.life_timer = life;
        object.paid = paid ? 1 : 0;
        state().m_objects.push_back(object);
        return state().m_objects.back();
    }

    std::unique_ptr<RecordingFarm> farm;
};

TEST_F(ObjectLifetimes, AnObjectExpandsThenWorks)
{
    place(300, sPlacedObject::kHotbed, 1.0f, 50.0f, true);
    runObjectLifetimes(0.5f);
    EXPECT_TRUE(farm->calls.empty());
    runObjectLifetimes(0.5f);
    // 1.0 s less two steps of 0.5 s is exactly 0, which already counts as expanded. The frame that
    // ends the expansion takes nothing off the life, so one more step leaves 50 - 0.5 = 49.5.
    EXPECT_EQ(farm->calls, std::vector<std::string>{"startObjectWorking 300"}) << "reaching exactly 0 starts it";
    EXPECT_FLOAT_EQ(state().findObject(300).expand_timer, 0.0f);
    runObjectLifetimes(0.5f);
    EXPECT_FLOAT_EQ(state().findObject(300).life_timer, 49.5f);
}

TEST_F(ObjectLifetimes, OnlyPaidObjectsAgeAndABrokenOneIsRemoved)
{
    place(301, sPlacedObject::kSprinkle, 0.0f, 1.0f, false);
    place(302, sPlacedObject::kSprinkle, 0.0f, 1.0f, true);
    // Both have 1 s of life left, but only 302 is paid: it ends in this step, while 301 keeps its
    // full second.
    runObjectLifetimes(1.0f);
    EXPECT_FLOAT_EQ(state().findObject(301).life_timer, 1.0f);
    EXPECT_FALSE(state().hasObject(302));
    EXPECT_EQ(state().m_sprinkle_count, 1);
    // The object stops working and the sound plays before the farm removes it.
    EXPECT_EQ(farm->calls, (std::vector<std::string>{"stopObjectWorking 302", "InstrumentBrokenSound",
                                                     "removeObject 302"}));
}

TEST_F(ObjectLifetimes, AtMostOneObjectBreaksPerFrame)
{
    place(303, sPlacedObject::kHotbed, 0.0f, 1.0f, true);
    place(304, sPlacedObject::kSprinkle, 0.0f, 1.0f, true);
    runObjectLifetimes(0.5f);
    // Both lives reach 0 here. The earlier record, 303, is removed, and 304 has to wait for the
    // next step even though its time is up.
    runObjectLifetimes(0.5f);
    EXPECT_FALSE(state().hasObject(303));
    EXPECT_TRUE(state().hasObject(304)) << "both ended in this frame, one breaks";
    EXPECT_EQ(state().m_hotbed_count, 0);
    runObjectLifetimes(0.5f);
    EXPECT_FALSE(state().hasObject(304));
    EXPECT_EQ(state().m_sprinkle_count, 1);
}

TEST_F(ObjectLifetimes, WithoutAFarmTheRecordStillGoes)
{
    // Destroys the double before the step, so no farm can answer the calls. The second reset in
    // TearDown then finds an empty pointer and does nothing.
    farm.reset();
    place(305, sPlacedObject::kHotbed, 0.0f, 0.5f, true);
    // The step is longer than the 0.5 s of life left; running past 0 ends the object just as
    // reaching it does.
    runObjectLifetimes(1.0f);
    EXPECT_FALSE(state().hasObject(305));
}

} // namespace
} // namespace test
