/*
 * Checks what sGameState's reset does to a game already in play, and what a default-constructed
 * record holds. The fixture works on the one shared state: each of its tests fills it with odd
 * values, calls reset and compares members with the expected new-game values, so a member that
 * reset skipped shows up as a leftover. The flag passed to reset decides whether some of the
 * profile texts are cleared as well. The last test builds its own record and calls no reset, which
 * pins the sizes and values that exist before one runs.
 */
#include "game/state/sGameState.h"

#include <gtest/gtest.h>

#include "game/scenario/sMoneyChangeEvent.h"

namespace
{

class GameStateReset : public ::testing::Test
{
protected:
    // Runs after a failed assertion too. The instance outlives the fixture, so without this the
    // scribbled money, tasks and customers would reach the next test.
    void TearDown() override { state.reset(true); }

    // Puts something other than the new-game value into every member the reset sets.
    void scribble()
    {
        state.m_person_variant = 0;
        state.m_money = 77;
        state.m_scenario_clock = 5.0f;
        state.m_person_position = Vector2(1.0f, 2.0f);
        state.m_walk_target = Vector2(3.0f, 4.0f);
        state.m_job_kind = 4;
        state.m_person_mode = 2;
        state.m_target_field = 12;
        state.m_carried_object = 200;
        state.m_bonus_money = 500;
        state.m_bonus_farm_experience = 9;
        state.m_upgrade_limits[3] = {7, 7};
        state.m_level_states[0] = 2;
        state.m_level_states[5] = 2;
        state.m_fields[69].state = sFieldState::kRipe;
        state.m_fields[69].crop = 4;
        // Emptied, so the spade and scythe found after the reset must have been put there by it.
        state.m_objects.clear();
        state.m_products[10].stock = 9;
        state.m_competitor_products[10].price = 99;
        state.m_counters[2].owner = sCounterState::kPlayer;
        state.m_counters[2].shelf[3] = {5, 7, 20, 0, 40};
        state.m_counters[2].name[0] = 'Z';
        state.m_current_task.target = 201;
        state.m_tasks.push_back(sTask());
        state.m_customers.push_back(sCustomerState());
        state.m_level.level_number = 8;
        state.m_level.nested_events.push_back(std::make_unique<sMoneyChangeEvent>());
        state.m_level_goals[0] = {4, 5};
        state.m_level_announced = 1;
        state.m_market_flag = 0;
        state.m_new_marks[40] = 1;
        state.m_tutorial_states[56] = 2;
        state.m_tutorial_values[3] = 8;
        state.m_award_stats[25].earned = 1;
        state.m_stars = 3;
        state.m_market_experience = 1000;
        state.m_product_experience = {1, 2};
        state.m_texts[0] = L"first";
        state.m_texts[1] = L"second";
        state.m_texts[4] = L"fifth";
        state.m_texts[6] = L"seventh";
        state.m_name_spare = 4;
    }

    sGameState& state = *sGameState::instance();
};

TEST_F(GameStateReset, GivesTheNewGameValues)
{
    scribble();
    state.reset(false);

    EXPECT_EQ(state.m_person_variant, 1);
    EXPECT_EQ(state.m_money, 0);
    EXPECT_EQ(state.m_scenario_clock, 0.0f);
    EXPECT_EQ(state.m_person_position, Vector2(256.0f, 256.0f));
    EXPECT_EQ(state.m_walk_target, state.m_person_position);
    EXPECT_EQ(state.m_walk_start, state.m_person_position);
    EXPECT_EQ(state.m_job_kind, 0);
    EXPECT_EQ(state.m_person_mode, 11);
    EXPECT_EQ(state.m_target_field, -1);
    EXPECT_EQ(state.m_carried_object, -1);
    EXPECT_EQ(state.m_next_object, -1);
    EXPECT_EQ(state.m_job_clock_start, -1.0f);
    EXPECT_FALSE(state.isPersonBusy()) << "the farmer stands idle";

    // Rows 0 to 17 give {2, -1}, rows 18 to 21 {0, 0} and the rest {3, -1}. Row 3 was scribbled to
    // {7, 7} and must come back as {2, -1}.
    for (std::size_t row = 0; row < kUpgradeLimitCount; ++row)
    {
        const sUpgradeLimit expected = row < 18 ? sUpgradeLimit{2, -1} : row < 22 ? sUpgradeLimit{0, 0} : sUpgradeLimit{3, -1};
        EXPECT_EQ(state.m_upgrade_limits[row], expected) << row;
    }
    // Both entries held 2 before the reset, so the 3 here comes from the reset itself.
    EXPECT_EQ(state.m_level_states[0], 3);
    EXPECT_EQ(state.m_level_states[5], 2) << "only the first level state is set";

    for (const sProductionPlace& place : state.m_places)
    {
        EXPECT_EQ(place.state, 2);
        EXPECT_EQ(place.type, -1);
        EXPECT_EQ(place.level, -1);
    }
    // Plot 69, the last one, was scribbled ripe with crop 4, so a reset loop that stops one short
    // fails here.
    for (const sFieldState& field : state.m_fields)
    {
        EXPECT_EQ(field.state, sFieldState::kDry);
        EXPECT_EQ(field.crop, 0);
        EXPECT_EQ(field.fertiliser, 100.0f);
        EXPECT_EQ(field.water, 0.0f);
        EXPECT_EQ(field.hotbed, -1);
    }
    EXPECT_EQ(state.m_owned_field_count, 0);

    // Stops the test on a wrong count, since the references below would otherwise index past the
    // end.
    ASSERT_EQ(state.m_objects.size(), 2u);
    const sPlacedObject& spade = state.m_objects[0];
    EXPECT_EQ(spade.uid, 200);
    EXPECT_EQ(spade.kind, sPlacedObject::kSpade);
    EXPECT_EQ(spade.position, Vector2(140.0f, 304.0f));
    EXPECT_EQ(spade.uses_left, -1);
    EXPECT_EQ(spade.paid, 1);
    EXPECT_EQ(spade.seed_kind, -1);
    const sPlacedObject& scythe = state.m_objects[1];
    EXPECT_EQ(scythe.uid, 201);
    EXPECT_EQ(scythe.kind, sPlacedObject::kScythe);
    EXPECT_EQ(scythe.position, Vector2(196.0f, 462.0f));
    EXPECT_EQ(scythe.model, 0);

    EXPECT_EQ(state.m_products[10], sProductState());
    EXPECT_EQ(state.m_competitor_products[10].price, 10);
    EXPECT_EQ(state.m_product_spare[2].first, -1);

    // Read side by side by counter index: counter 4 has owner 0, stage 2 and 3 shelves. Counter 2
    // was scribbled to the player and must return to owner 2. The tables hold six entries, so a
    // larger kCounterCount needs them extended.
    const std::int32_t owners[] = {1, 2, 2, 2, 0, 0};
    const std::int32_t stages[] = {0, 0, 0, 0, 2, 2};
    const std::int32_t shelves[] = {1, 0, 0, 0, 3, 3};
    for (std::size_t i = 0; i < kCounterCount; ++i)
    {
        const sCounterState& counter = state.m_counters[i];
        EXPECT_EQ(counter.index, static_cast<std::int32_t>(i));
        EXPECT_EQ(counter.owner, owners[i]) << i;
        EXPECT_EQ(counter.stage, stages[i]) << i;
        EXPECT_EQ(counter.shelves, shelves[i]) << i;
        // An empty shelf is product -1 with count 0; the price is no part of that and is checked
        // below.
        for (const sShelf& shelf : counter.shelf)
        {
            EXPECT_EQ(shelf.product, -1);
            EXPECT_EQ(shelf.count, 0);
        }
    }
    EXPECT_EQ(state.m_counters[2].shelf[3].price, 40) << "shelf prices are kept";
    EXPECT_EQ(state.m_counters[2].name[0], 'Z') << "trader names are kept";

    EXPECT_FALSE(state.m_current_task.isActive());
    EXPECT_TRUE(state.m_tasks.empty());
    EXPECT_TRUE(state.m_customers.empty());
    EXPECT_EQ(state.m_customer_interval, 1000.0f);
    EXPECT_EQ(state.m_customer_timer, 1000.0f);
    EXPECT_EQ(state.m_level_announced, 0);
    EXPECT_EQ(state.m_market_flag, 1);
    EXPECT_EQ(state.m_cargo_flag, 1);
    EXPECT_EQ(state.m_new_marks[40], 0);
    EXPECT_EQ(state.m_tutorial_states[56], 0);
    EXPECT_EQ(state.m_tutorial_values[3], 0);
    EXPECT_EQ(state.m_award_stats[25], sAwardStat());
    EXPECT_EQ(state.m_award_spare_flag, 1);
    EXPECT_EQ(state.m_stars, 0);
    EXPECT_EQ(state.m_market_experience, 0);
    // The two scribbled entries must give way to 69 zeros, so the reset has to set the length as
    // well as the values.
    EXPECT_EQ(state.m_product_experience, std::vector<std::int32_t>(69, 0));
}

TEST_F(GameStateReset, ClearsTheBonusesAndTheLevelOfThePreviousGame)
{
    scribble();
    state.reset(false);
    EXPECT_EQ(state.m_bonus_money, 0);
    EXPECT_EQ(state.m_bonus_farm_experience, 0);
    EXPECT_EQ(state.m_level.level_number, 0);
    EXPECT_TRUE(state.m_level.nested_events.empty());
    EXPECT_EQ(state.m_level_goals[0], sLevelGoal());
}

TEST_F(GameStateReset, TouchesTheProfileTextsOnlyWithNames)
{
    scribble();
    state.reset(false);
    EXPECT_EQ(state.m_texts[1], L"second");
    EXPECT_EQ(state.m_texts[6], L"seventh");
    EXPECT_EQ(state.m_name_spare, 4);

    // This reset runs on the record the first one left, so texts 1 and 6 are still set when the
    // names are cleared. Texts 0 and 4 survive both kinds of reset.
    state.reset(true);
    EXPECT_EQ(state.m_texts[0], L"first");
    EXPECT_EQ(state.m_texts[1], L"");
    EXPECT_EQ(state.m_texts[4], L"fifth");
    EXPECT_EQ(state.m_texts[6], L"");
    EXPECT_EQ(state.m_name_spare, 0);
    EXPECT_EQ(state.getText6(), L"00000000-00000000-00000000-00000000");
}

TEST(GameStateRecord, HoldsTheTutorialBlockAndTheFixedTables)
{
    const sGameState fresh;
    EXPECT_EQ(fresh.m_tutorial_states.size() + fresh.m_tutorial_values.size(), 114u);
    EXPECT_EQ(fresh.m_fields.size(), 70u);
    EXPECT_EQ(fresh.m_award_stats.size(), 26u);
    EXPECT_EQ(fresh.m_new_marks.size(), 69u);
    EXPECT_TRUE(fresh.m_objects.empty());
    EXPECT_TRUE(fresh.m_customers.empty());
    // Empty until a reset sizes it to 69; likewise the person mode below is 0 here and 11 after a
    // reset.
    EXPECT_TRUE(fresh.m_product_experience.empty());
    EXPECT_EQ(fresh.m_money, 0);
    EXPECT_EQ(fresh.m_person_mode, 0);
}

} // namespace
