/*
 * Fills a game state with fixed values worked out from loop indices, so that a value lost or
 * swapped on its way through a save shows up as a difference. fillSampleGame resets the state,
 * writes the single values, runs over the fixed arrays and appends to the lists by the counts in
 * SampleSizes. The level's nested events come one at a time from sampleEvent, which has the game's
 * own factory make the object and then fills it. Later steps lean on earlier ones: the hotbed link
 * needs the finished object list, and the trader's counter replaces values the counter loop wrote.
 */
#pragma once

// A game in full swing for the save tests, the save benchmark and the save-killing program: every
// saved member holds a value of its own (no two neighbouring fields alike), the lists are filled to
// the sizes asked for, and the current level nests events of every kind a level may hold, with texts
// beyond ASCII.

#include <cstdint>
#include <memory>
#include <string>

#include "game/state/sGameState.h"
#include "game/scenario/sAdditionalTaskAvailEvent.h"
#include "game/scenario/sCUpgradeAvailableEvent.h"
#include "game/scenario/sFUpgradeAvailableEvent.h"
#include "game/scenario/sFarmFieldUpgradeAvailableEvent.h"
#include "game/scenario/sGotoManufactureEvent.h"
#include "game/scenario/sInstrumentAvailEvent.h"
#include "game/scenario/sLUpgradeAvailableEvent.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "game/scenario/sNewCounterAvailableEvent.h"
#include "game/scenario/sNewPPlaceAvailableEvent.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"
#include "game/scenario/sPopularityChangeEvent.h"
#include "game/scenario/sSeedAvailableEvent.h"

namespace test
{

// Only the lists of free length are sized here; arrays bounded by constants such as kFieldCount
// are filled to their end whatever the sizes say.
struct SampleSizes
{
    // A total that counts the objects the reset leaves: the fill appends from the present size up
    // to this number, so a smaller number adds nothing and removes nothing.
    std::size_t objects = 6;
    // Every third customer carries a task, so three is the fewest that includes one (index 2, as 2
    // % 3 == 2).
    std::size_t customers = 3;
    // Targets cycle through three forms: two tasks cover a plain number and kWarehouse, and a
    // third would add the fixed 200.
    std::size_t tasks = 2;
    // Nested events of the level; the first 13 are one of each nestable kind.
    std::size_t nested_events = 13;
};

// Serves kinds 4, 5 and 6, which are handled through their own event types but name these two
// fields alike, hence a template.
template <class Event> void setPair(Event& event, std::int32_t depot_type, std::int32_t upgrade)
{
    event.depot_type = depot_type;
    event.upgrade = upgrade;
}

// A nested event of the i-th nestable kind (0 to 9, 11, 12, 13, then again), with distinct fields.
inline std::unique_ptr<sBaseEvent> sampleEvent(std::size_t i)
{
    // 10 is left out, so position and kind part ways there: position 9 gives kind 9, position 10
    // gives kind 11, and i = 13 wraps round to kind 0. The modulus in the next line has to match
    // the number of entries.
    static const std::int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    const std::int32_t kind = kinds[i % 13];
    // The casts in the switch are unchecked, so createNested must answer each number with the type
    // its case names. The result is used without a null test: a number it cannot make has no place
    // in the table.
    std::unique_ptr<sBaseEvent> event = sBaseEvent::createNested(kind);
    const std::int32_t n = static_cast<std::int32_t>(i);
    // Taken from i and not from the kind, so two events of one kind still differ: i = 1 gets {1,
    // 2, 3} and i = 14 gets {14, 15, 16}.
    event->time = {std::uint32_t(n), std::uint32_t(n + 1), std::uint32_t(n + 2)};
    event->index = n;
    switch (kind)
    {
    case 0:
    {
        auto& popularity = static_cast<sPopularityChangeEvent&>(*event);
        // Two entries here against one saved entry below: the unequal lengths tell the two lists
        // apart if they are read back in each other's place.
        popularity.entries = {{3, 40, 0.5f}, {68, -1, 2.25f}};
        popularity.saved_entries = {{7, 12, 1.5f}};
        break;
    }
    // Negative, so the sign has to survive as well: i = 1 gives -501, i = 14 gives -514.
    case 1: static_cast<sMoneyChangeEvent&>(*event).value = -500 - n; break;
    case 4: setPair(static_cast<sPUpgradeAvailableEvent&>(*event), 5, 2); break;
    case 5: setPair(static_cast<sFUpgradeAvailableEvent&>(*event), 1, 3); break;
    case 6: setPair(static_cast<sLUpgradeAvailableEvent&>(*event), 2, 1); break;
    case 7: static_cast<sCUpgradeAvailableEvent&>(*event).upgrade = 2; break;
    case 8:
        static_cast<sNewCounterAvailableEvent&>(*event).counter_index = 3;
        static_cast<sNewCounterAvailableEvent&>(*event).price = 900;
        break;
    case 9:
        static_cast<sNewPPlaceAvailableEvent&>(*event).place_index = 7;
        static_cast<sNewPPlaceAvailableEvent&>(*event).price = 1200;
        break;
    case 11: static_cast<sFarmFieldUpgradeAvailableEvent&>(*event).upgrade = 4; break;
    case 12:
    {
        auto& task = static_cast<sAdditionalTaskAvailEvent&>(*event);
        task.wait_time = {0, 2, 30};
        task.complete_time = {1, 0, 5};
        task.people_type = 4;
        task.product_type = 60;
        task.count = 12;
        task.price = 33;
        break;
    }
    // Kinds 2, 3 and 13 land here and carry only the time and index set above.
    default: break;
    }
    return event;
}

// Works in place and writes the fields directly, so links and counts between them agree only where
// a line below makes them agree.
inline void fillSampleGame(sGameState& state, const SampleSizes& sizes = SampleSizes())
{
    // Has to come first: the lines below need the two objects and the counters' shelf counts it
    // leaves, and a later reset would undo the fill.
    state.reset(false);
    state.m_person_variant = 1;
    state.m_scenario_clock = 1234.5f;
    state.m_money = 98765;
    state.m_bonus_money = 0;
    state.m_person_position = Vector2(300.5f, 210.25f);
    state.m_walk_time = 0.75f;
    state.m_walk_duration = 2.5f;
    state.m_walk_start = Vector2(280.0f, 200.0f);
    state.m_walk_target = Vector2(320.0f, 220.0f);
    state.m_person_angle = 1.25f;
    state.m_job_clock_start = -1.0f;
    state.m_job_clock = 3.5f;
    state.m_job_kind = 6;
    state.m_person_mode = 4;
    state.m_job_timer = 1.75f;
    state.m_target_field = 12;
    state.m_pot_water = 42.0f;
    // The first value runs from 0 to 3 and the second from -1 to 1, so a pair returns only after
    // 12 entries: entry 2 is {2, 1}, entry 3 is {3, -1}.
    for (std::size_t i = 0; i < kUpgradeLimitCount; ++i)
        state.m_upgrade_limits[i] = {std::int32_t(i % 4), std::int32_t(i % 3) - 1};
    for (std::size_t i = 0; i < kLevelSlotCount; ++i)
        state.m_level_states[i] = i < 7 ? 2 : 0;
    // Field 8, for instance, gets water 18, fertiliser 54, state 2, crop 8, stage timer 2 and
    // growth time 24.
    for (std::size_t i = 0; i < kFieldCount; ++i)
    {
        sFieldState& field = state.m_fields[i];
        const float f = static_cast<float>(i);
        field.water = 10.0f + f;
        field.fertiliser = 50.0f + f / 2;
        field.state = static_cast<std::int32_t>(i % 3);
        field.crop = static_cast<std::int32_t>(i % 13);
        field.stage_timer = f / 4;
        field.growth_time = f * 3;
        field.water_use = 0.125f + f / 100;
        field.fertiliser_use = 0.0625f;
        // Field 4 gets its link further down, once the objects have their uids.
        field.hotbed = -1;
        field.under_hotbed = 0;
        field.sprinkled = static_cast<std::uint8_t>(i % 2);
    }
    state.m_owned_field_count = 9;
    state.m_field_limit = 12;
    for (std::size_t i = 0; i < kSeedKindCount; ++i)
        state.m_seed_stock[i] = static_cast<std::int32_t>(i * 3 + 1);

    // The two starting tools, then further objects of every kind.
    static const std::int32_t kinds[] = {sPlacedObject::kSeedPackage, sPlacedObject::kSprinkle, sPlacedObject::kSpade,
                                         sPlacedObject::kScythe, sPlacedObject::kHotbed};
    state.m_objects[1].harvest[2] = 5;
    state.m_objects[1].capacity = 20;
    // Starting at the present size keeps position, kind and uid in step: after two starting tools
    // the default size adds positions 2 to 5 as spade, scythe, hotbed and seed package, with uids
    // 302 to 305.
    for (std::size_t i = state.m_objects.size(); i < sizes.objects; ++i)
    {
        sPlacedObject object;
        object.kind = kinds[i % 5];
        object.model = object.kind == sPlacedObject::kSpade ? 2 : object.kind == sPlacedObject::kScythe ? 3 : 0;
        object.uid = static_cast<std::int32_t>(300 + i);
        object.position = Vector2(static_cast<float>(100 + i), static_cast<float>(400 - i));
        object.drag_state = static_cast<std::int32_t>(i % 3);
        // Runs from 1 to 12 for packages: position 5 gets 1 + 5 % 12 = 6. Other kinds hold -1.
        object.seed_kind = object.kind == sPlacedObject::kSeedPackage ? static_cast<std::int32_t>(1 + i % 12) : -1;
        object.paid = 1;
        object.uses_left = static_cast<std::int32_t>(i);
        object.max_uses = static_cast<std::int32_t>(i + 10);
        object.capacity = 30;
        for (std::size_t c = 0; c < kCropCount; ++c)
            object.harvest[c] = static_cast<std::int32_t>((i + c) % 4);
        object.hotbed_anchor = static_cast<std::int32_t>(i % 70);
        object.sprinkle_anchor = -1;
        object.expand_timer = 0.5f;
        object.life_timer = 100.0f + static_cast<float>(i);
        state.m_objects.push_back(object);
    }
    state.m_carried_object = 201;
    state.m_next_object = -1;
    // The other side of the hotbed's anchor: the object at position 4 got anchor 4 in the loop,
    // and field 4 now names its uid, 304. With fewer than five objects there is none to name, so
    // -1 stands.
    state.m_fields[4].hotbed = state.m_objects.size() > 4 ? state.m_objects[4].uid : -1;
    state.m_sprinkle_count = 2;
    state.m_hotbed_count = 1;

    // Product 4 gets {8, 14, 24, 1.0, 0} and its competitor entry {0, 15, 0, 0, 0}, so the two
    // arrays cannot pass for each other.
    for (std::size_t i = 0; i < kProductCount; ++i)
    {
        const std::int32_t n = static_cast<std::int32_t>(i);
        state.m_products[i] = {n * 2, 10 + n, 20 + n, 0.5f + static_cast<float>(i) / 8, 0};
        state.m_competitor_products[i] = {0, 11 + n, 0, 0.0f, 0};
    }
    // The first three places get types 0, 5 and 10, levels 0, 1 and 2 and loads of their own; the
    // rest hold -1 for type and level, so both forms go through a save.
    for (std::size_t i = 0; i < kPlaceCount; ++i)
    {
        sProductionPlace& place = state.m_places[i];
        place.state = i < 3 ? 1 : 2;
        place.type = i < 3 ? static_cast<std::int32_t>(i * 5) : -1;
        place.level = i < 3 ? static_cast<std::int32_t>(i % 3) : -1;
        place.position = Vector2(static_cast<float>(40 * i), 500.0f);
        place.loaded = i < 3 ? static_cast<std::int32_t>(i + 1) : 0;
        place.loaded2 = i < 3 ? static_cast<std::int32_t>(i + 2) : 0;
        place.progress = i < 3 ? 12.5f * static_cast<float>(i) : 0.0f;
        place.price = static_cast<std::int32_t>(1000 + i);
    }
    for (std::size_t c = 0; c < kCounterCount; ++c)
    {
        sCounterState& counter = state.m_counters[c];
        counter.price = static_cast<std::int32_t>(500 * c);
        counter.shelf_level = c == 0 ? 1 : 0;
        for (std::size_t s = 0; s < kShelfCount; ++s)
        {
            // The shelf count is the one reset left in the counter; the loop does not set it.
            const bool used = static_cast<std::int32_t>(s) < counter.shelves;
            // Shelf 1 of counter 1, if in use, gets {3, 8, 15, 0, 31}. The remainder keeps the
            // second value below 69; an unused shelf has -1 there.
            counter.shelf[s] = {used ? std::int32_t(s + c + 1) : 0, used ? std::int32_t((s * 7 + c) % 69) : -1,
                                used ? 15 : 0, 0, used ? std::int32_t(30 + s) : 0};
        }
    }
    // Has to follow the loop, which would overwrite shelf 0. Shelf 1 keeps what the loop gave it
    // under the earlier count.
    state.m_counters[2].owner = sCounterState::kTrader;
    state.m_counters[2].shelves = 2;
    state.m_counters[2].shelf[0] = {4, 9, 10, 0, 77};
    const std::string trader = "Trader J\xC3\xB6rg";
    // Copies 12 bytes for 11 characters, as one letter takes two bytes in UTF-8. No terminator is
    // written and the target does not grow, so name must already have the room.
    std::copy(trader.begin(), trader.end(), state.m_counters[2].name.begin());
    state.m_counter_limit = 2;

    for (std::size_t i = 0; i < sizes.customers; ++i)
    {
        sCustomerState customer;
        const float f = static_cast<float>(i);
        customer.id = static_cast<std::int32_t>(40 + i);
        customer.type = static_cast<std::int32_t>(i % 6);
        customer.look = static_cast<std::int32_t>(i % 3);
        customer.pose = i % 2 ? 5 : -1;
        customer.position = Vector2(10.0f + f, 20.0f + f);
        customer.velocity = Vector2(1.5f, -0.5f);
        customer.direction = Vector2(0.6f, -0.8f);
        customer.turn_left = 0.25f;
        customer.turn_speed = 3.0f;
        customer.heading = 2.0f + f;
        customer.state = static_cast<std::int32_t>(1 + i % 8);
        customer.waypoint = static_cast<std::int32_t>(i + 2);
        customer.waypoint_point = Vector2(50.0f, 60.0f + f);
        customer.start_waypoint = 1;
        customer.start_point = Vector2(5.0f, 6.0f);
        customer.goal = static_cast<std::int32_t>(i + 4);
        customer.goal_point = Vector2(70.0f + f, 80.0f);
        customer.leg_timer = 1.25f;
        customer.to_counter = 1;
        customer.product = static_cast<std::int32_t>((i * 11) % 69);
        customer.served = static_cast<std::uint8_t>(i % 2);
        customer.task_count = i % 3 == 2 ? 8 : 0;
        customer.task_price = i % 3 == 2 ? 25 : 0;
        // Derived from the count, so flag, count and price agree: customer 2 has 8, 25 and true,
        // customers 0 and 1 have zeros and false.
        customer.is_task = customer.task_count != 0;
        customer.offer_timer = 30.0f + f;
        customer.time_left = 90.0f - f;
        customer.accepted = static_cast<std::uint8_t>(i % 2);
        customer.offer_time = 45.0f;
        customer.total_time = 120.0f;
        customer.offer_warned = 1;
        customer.time_warned = 0;
        customer.fail_played = static_cast<std::uint8_t>(i % 2);
        customer.gone_played = 1;
        state.m_customers.push_back(customer);
    }
    state.m_customer_interval = 12.5f;
    state.m_customer_timer = 3.25f;

    for (std::size_t i = 0; i < sizes.tasks; ++i)
    {
        sTask task;
        // Tasks 0 to 3 get 0, kWarehouse, 200 and 3.
        task.target = i % 3 == 0 ? static_cast<std::int32_t>(i % 70) : i % 3 == 1 ? sTask::kWarehouse : 200;
        task.position = Vector2(static_cast<float>(i) * 2.0f, 7.5f);
        state.m_tasks.push_back(task);
    }
    state.m_current_task.target = sTask::kWaterSource;
    state.m_current_task.position = Vector2(640.0f, 120.0f);

    sLevelAvailableEvent& level = state.m_level;
    level.bonuses = {sLevelAvailableEvent::sBonus{1, 500}, sLevelAvailableEvent::sBonus{4, 60}};
    level.level_time = {0, 15, 30};
    // Goal 2 is {10, 20} here and {12, 20} in m_level_goals below, so a mix-up of the two arrays
    // shows from goal 1 on; goal 0 is {0, -1} in both.
    for (std::size_t g = 0; g < sLevelAvailableEvent::kGoalCount; ++g)
        level.tasks[g] = {static_cast<std::int32_t>(g * 5), g == 0 ? -1 : static_cast<std::int32_t>(g * 10)};
    level.level_number = 7;
    level.pic_index = 3;
    // The last character lies beyond U+FFFF: it takes two units where wchar_t has 16 bits and one
    // where it has 32, which a save has to carry either way.
    level.level_text = L"Grüße aus dem Garten \u20AC \U0001F955";
    level.short_level_text = L"Ernte: 50 \u00D7 Möhren";
    level.tutorial_type = -1;
    level.manufacture_level = 2;
    level.market_level = 3;
    level.farm_level = 4;
    for (std::size_t i = 0; i < sizes.nested_events; ++i)
        level.nested_events.push_back(sampleEvent(i));
    // Points into the middle of the list, 13 / 2 = 6 by default, and is 0 for an empty one.
    level.next_nested = sizes.nested_events / 2;
    for (std::size_t g = 0; g < sLevelAvailableEvent::kGoalCount; ++g)
        state.m_level_goals[g] = {static_cast<std::int32_t>(g * 6), g == 0 ? -1 : static_cast<std::int32_t>(g * 10)};
    state.m_level_announced = 1;
    state.m_level_accepted = 1;
    state.m_level_clock = 77.5f;
    state.m_price_revision_timer = 8.5f;
    state.m_market_flag = 0;
    state.m_manufacture_flag = 2;
    state.m_building_shop_flag = 1;
    state.m_luxury_flag = 2;
    state.m_seeds_flag = 0;
    state.m_tools_flag = 0;
    state.m_cargo_flag = 1;
    for (std::size_t i = 0; i < kNewMarkCount; ++i)
        state.m_new_marks[i] = static_cast<std::uint8_t>(i % 3 == 0);
    state.m_completed_levels = 6;
    state.m_all_watered = 1;
    state.m_all_watered_time = 14.5f;
    state.m_all_producing = 0;
    state.m_all_producing_time = 2.75f;
    state.m_task_streak = 1;
    state.m_market_experience = 1500;
    state.m_farm_experience = 2500;
    state.m_manufacture_experience = 3500;
    for (std::size_t i = 0; i < kProductCount; ++i)
        state.m_product_experience[i] = static_cast<std::int32_t>(i * i);
    for (std::size_t i = 0; i < kTutorialStepCount; ++i)
    {
        state.m_tutorial_states[i] = i < 20 ? 2 : 0;
        state.m_tutorial_values[i] = static_cast<std::int32_t>(i * 3);
    }
    // Award 3 gets {1, 1, 300, 0} and award 4 gets {0, 0, 400, 0}.
    for (std::size_t i = 0; i < kAwardCount; ++i)
        state.m_award_stats[i] = {std::uint8_t(i % 2), std::uint8_t(i % 3 == 0), std::int32_t(i * 100), 0};
}

} // namespace test
