// The road's check that every unlock fired shows in the game: each kind of unlock is missed while the
// state is shut and reached once the state shows it; events that unlock nothing never count.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/state/sGameState.h"
#include "game/scenario/sCUpgradeAvailableEvent.h"
#include "game/scenario/sFUpgradeAvailableEvent.h"
#include "game/scenario/sFarmFieldUpgradeAvailableEvent.h"
#include "game/scenario/sGotoManufactureEvent.h"
#include "game/scenario/sInstrumentAvailEvent.h"
#include "game/scenario/sLUpgradeAvailableEvent.h"
#include "game/scenario/sLuxuryEvent.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "game/scenario/sNewCounterAvailableEvent.h"
#include "game/scenario/sNewPPlaceAvailableEvent.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"
#include "game/scenario/sSeedAvailableEvent.h"
#include "tests/playthrough/ScenarioUnlocks.h"

namespace
{

// Everything shut: no shop open, every limit at the bottom, no counter or place offered.
std::unique_ptr<sGameState> shutState()
{
    // Only the fields that reached() reads are set below; the others keep what construction gave
    // them.
    auto state = std::make_unique<sGameState>();
    // Shut must be written as 1, because reached() takes every other value, 0 included, as open.
    state->m_seeds_flag = state->m_tools_flag = state->m_luxury_flag = 1;
    state->m_manufacture_flag = state->m_building_shop_flag = 1;
    // Both halves of the pair are cleared, since which one is read depends on the kind of event.
    // An event for upgrade 0 would pass even here, so the cases ask for 1 or more.
    for (sUpgradeLimit& limit : state->m_upgrade_limits)
        limit = sUpgradeLimit{0, 0};
    state->m_counter_limit = 0;
    state->m_field_limit = 0;
    // A price of 0 differs from every price the cases offer, so neither the owner nor the price
    // can satisfy an event yet.
    for (sCounterState& counter : state->m_counters)
    {
        counter.owner = 0;
        counter.price = 0;
    }
    for (sProductionPlace& place : state->m_places)
    {
        place.state = 0;
        place.price = 0;
    }
    return state;
}

// Fills the event while its concrete type is still known, then hands it over as the base pointer
// that the checks take. Event must be named by the caller, as it cannot be deduced from a lambda.
// An empty fill is skipped, because calling an empty std::function throws.
template <class Event> std::unique_ptr<sBaseEvent> make(const std::function<void(Event&)>& fill = {})
{
    auto event = std::make_unique<Event>();
    if (fill)
        fill(*event);
    return event;
}

// One row of the table test. It keeps functions rather than finished objects, so the loop builds
// the event only when its row is run and applies open between the two checks.
struct UnlockCase
{
    const char* name;
    std::function<std::unique_ptr<sBaseEvent>()> event;
    // What the game shows once the unlock is reached.
    std::function<void(sGameState&)> open;
};

TEST(ScenarioUnlocks, EachUnlockIsMissedUntilTheGameShowsIt)
{
    // Each row's open changes just what its event is judged by. The flags are opened with 2 in
    // some rows and 0 in another, as both count as open. The plots row raises the limit to 8 for
    // an event asking 6, which covers a limit beyond the one asked. Counters and places have two
    // rows each, because either the offered price or ownership is enough.
    const UnlockCase cases[] = {
        {"seed shop", [] { return make<sSeedAvailableEvent>(); }, [](sGameState& s) { s.m_seeds_flag = 2; }},
        {"tool shop", [] { return make<sInstrumentAvailEvent>(); }, [](sGameState& s) { s.m_tools_flag = 0; }},
        {"production", [] { return make<sGotoManufactureEvent>(); },
         [](sGameState& s) { s.m_manufacture_flag = s.m_building_shop_flag = 2; }},
        {"luxury shop", [] { return make<sLuxuryEvent>(); }, [](sGameState& s) { s.m_luxury_flag = 2; }},
        {"building level",
         [] { return make<sPUpgradeAvailableEvent>([](auto& e) { e.depot_type = 3, e.upgrade = 2; }); },
         [](sGameState& s) { s.m_upgrade_limits[3].second = 2; }},
        {"water source level",
         [] { return make<sFUpgradeAvailableEvent>([](auto& e) { e.depot_type = 1, e.upgrade = 1; }); },
         [](sGameState& s) { s.m_upgrade_limits[sGameState::kWaterSourceLimit].first = 1; }},
        {"luxury level", [] { return make<sLUpgradeAvailableEvent>([](auto& e) { e.depot_type = 2, e.upgrade = 3; }); },
         [](sGameState& s) { s.m_upgrade_limits[sGameState::kFirstLuxuryLimit + 2].first = 3; }},
        {"counter stage", [] { return make<sCUpgradeAvailableEvent>([](auto& e) { e.upgrade = 1; }); },
         [](sGameState& s) { s.m_counter_limit = 1; }},
        {"plots", [] { return make<sFarmFieldUpgradeAvailableEvent>([](auto& e) { e.upgrade = 6; }); },
         [](sGameState& s) { s.m_field_limit = 8; }},
        {"counter offered",
         [] { return make<sNewCounterAvailableEvent>([](auto& e) { e.counter_index = 1, e.price = 800; }); },
         [](sGameState& s) { s.m_counters[1].price = 800; }},
        {"counter bought",
         [] { return make<sNewCounterAvailableEvent>([](auto& e) { e.counter_index = 2, e.price = 1200; }); },
         [](sGameState& s) { s.m_counters[2].owner = sCounterState::kPlayer; }},
        {"place offered", [] { return make<sNewPPlaceAvailableEvent>([](auto& e) { e.place_index = 1, e.price = 2500; }); },
         [](sGameState& s) { s.m_places[1].price = 2500; }},
        {"place bought", [] { return make<sNewPPlaceAvailableEvent>([](auto& e) { e.place_index = 0, e.price = 1500; }); },
         [](sGameState& s) { s.m_places[0].state = sProductionPlace::kPlayersPlace; }},
    };
    for (const UnlockCase& c : cases)
    {
        // The rows share the same two expectations, so the name tells which one failed.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<sBaseEvent> event = c.event();
        // A new shut state for each row keeps what one row opened from satisfying the next.
        const std::unique_ptr<sGameState> state = shutState();
        // This comes before open: without it, a check that passed everything would go unnoticed.
        // Only the count is compared, which leaves the wording of the line free to change.
        EXPECT_EQ(test::unlocksNotReached({event.get()}, *state).size(), 1u);
        c.open(*state);
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the line that was still reported.
        EXPECT_EQ(test::unlocksNotReached({event.get()}, *state), std::vector<std::string>{});
    }
}

TEST(ScenarioUnlocks, EventsThatUnlockNothingNeverCount)
{
    // With everything shut, the event can pass only because its kind is not checked, not because
    // something happened to be open.
    const std::unique_ptr<sGameState> state = shutState();
    // The money event has no case of its own in reached(), so it takes the default branch. No fill
    // is needed, as that branch reads none of its fields.
    const auto gift = make<sMoneyChangeEvent>();
    EXPECT_EQ(test::unlocksNotReached({gift.get()}, *state), std::vector<std::string>{});
}

} // namespace
