/*
 * Lists the scenario events that have fired and picks out those whose effect the game state does
 * not show. firedEvents gathers them from the timeline and the running level, and its result is
 * meant for unlocksNotReached, which puts each event to reached and words a line for every
 * failure. The list borrows its pointers from the scenario and the state, so it must be used
 * before either drops or replaces its events.
 */
#include "tests/playthrough/ScenarioUnlocks.h"

#include "game/state/sGameState.h"
#include "game/scenario/cGameplay.h"
#include "game/scenario/sCUpgradeAvailableEvent.h"
#include "game/scenario/sFUpgradeAvailableEvent.h"
#include "game/scenario/sFarmFieldUpgradeAvailableEvent.h"
#include "game/scenario/sLUpgradeAvailableEvent.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sNewCounterAvailableEvent.h"
#include "game/scenario/sNewPPlaceAvailableEvent.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"

namespace test
{

namespace
{

// A flag of the game state: 1 while the thing is shut, 2 when newly open, 0 once seen.
bool open(std::int32_t flag) { return flag != 1; }

// Whether the state shows what the event opened; true for an event that opens nothing.
bool reached(const sBaseEvent& event, const sGameState& state)
{
    // The type tag alone picks the static_cast, so tag and concrete class must agree; nothing
    // checks this at run time.
    switch (event.type)
    {
    case sBaseEvent::kSeedAvailable:
        return open(state.m_seeds_flag);
    case sBaseEvent::kInstrumentAvail:
        return open(state.m_tools_flag);
    case sBaseEvent::kGotoManufacture:
        // One event opens two things, so either flag still at 1 makes it missed.
        return open(state.m_manufacture_flag) && open(state.m_building_shop_flag);
    case sBaseEvent::kLuxury:
        return open(state.m_luxury_flag);
    case sBaseEvent::kPUpgradeAvailable:
    {
        const auto& unlock = static_cast<const sPUpgradeAvailableEvent&>(event);
        // Limits are compared with >=, since a later event may have raised them further: a limit
        // of 3 still satisfies an event for 2. This kind reads second of the pair, the other kinds
        // read first.
        return state.m_upgrade_limits.at(static_cast<std::size_t>(unlock.depot_type)).second >= unlock.upgrade;
    }
    case sBaseEvent::kFUpgradeAvailable:
    {
        const auto& unlock = static_cast<const sFUpgradeAvailableEvent&>(event);
        // Type 0 picks the warehouse row; any other value falls to the water source.
        const std::size_t row = unlock.depot_type == 0 ? sGameState::kWarehouseLimit : sGameState::kWaterSourceLimit;
        return state.m_upgrade_limits[row].first >= unlock.upgrade;
    }
    case sBaseEvent::kLUpgradeAvailable:
    {
        const auto& unlock = static_cast<const sLUpgradeAvailableEvent&>(event);
        return state.m_upgrade_limits.at(sGameState::kFirstLuxuryLimit + static_cast<std::size_t>(unlock.depot_type)).first >=
               unlock.upgrade;
    }
    case sBaseEvent::kCUpgradeAvailable:
        return state.m_counter_limit >= static_cast<const sCUpgradeAvailableEvent&>(event).upgrade;
    case sBaseEvent::kFarmFieldUpgradeAvailable:
        return state.m_field_limit >= static_cast<const sFarmFieldUpgradeAvailableEvent&>(event).upgrade;
    case sBaseEvent::kNewCounterAvailable:
    {
        const auto& unlock = static_cast<const sNewCounterAvailableEvent&>(event);
        const sCounterState& counter = state.m_counters.at(static_cast<std::size_t>(unlock.counter_index));
        // An owned counter passes at any price. One not owned must carry exactly the event's
        // price: an offer of 800 fails against 0 and against 900.
        return counter.owner == sCounterState::kPlayer || counter.price == unlock.price;
    }
    case sBaseEvent::kNewPPlaceAvailable:
    {
        const auto& unlock = static_cast<const sNewPPlaceAvailableEvent&>(event);
        const sProductionPlace& place = state.m_places.at(static_cast<std::size_t>(unlock.place_index));
        return place.state == sProductionPlace::kPlayersPlace || place.price == unlock.price;
    }
    default:
        return true;
    }
}

} // namespace

std::vector<const sBaseEvent*> firedEvents(const cGameplay& scenario, const sGameState& state)
{
    std::vector<const sBaseEvent*> fired;
    const auto& events = scenario.getEvents();
    // The next index is exclusive: at 3, events 0, 1 and 2 have fired.
    for (std::size_t index = 0; index < scenario.getNextIndex() && index < events.size(); ++index)
    {
        const sBaseEvent& event = *events[index];
        fired.push_back(&event);
        // A finished level has fired its own events.
        if (event.type == sBaseEvent::kLevelAvailable)
        {
            const auto& level = static_cast<const sLevelAvailableEvent&>(event);
            // Strictly less: with 2 levels completed, 0 and 1 are expanded here. A level still
            // running may have fired only part of its events, which the loop below takes from the
            // state.
            if (level.level_number < state.m_completed_levels)
                for (const auto& nested : level.nested_events)
                    fired.push_back(nested.get());
        }
    }
    // These follow the whole timeline, so the list is not sorted by time.
    for (std::size_t index = 0; index < state.m_level.next_nested && index < state.m_level.nested_events.size(); ++index)
        fired.push_back(state.m_level.nested_events[index].get());
    return fired;
}

std::vector<std::string> unlocksNotReached(const std::vector<const sBaseEvent*>& fired, const sGameState& state)
{
    std::vector<std::string> missed;
    // Pointers are dereferenced unchecked, so the list must hold no null. Seconds are cut, not
    // rounded: 90.7 prints as 90.
    for (const sBaseEvent* event : fired)
        if (!reached(*event, state))
            missed.push_back("event of kind " + std::to_string(event->type) + " at " +
                             std::to_string(int(event->time.toSeconds())) + " s");
    return missed;
}

} // namespace test
