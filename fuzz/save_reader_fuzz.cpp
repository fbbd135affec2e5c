// Fuzz target of the saved-game reader: any bytes either load into a game state that keeps the
// record's invariants, or fail with Engine::cString naming the file; never a crash, a hang, a read
// out of bounds or an allocation beyond the caps. A state that loads writes a save that reads back
// to the same bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/cString.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"

namespace
{

const std::string kName = "profiles/00000001.save";

// Aborts rather than throws, so a broken rule cannot be caught as the Engine::cString of a refused
// save, and unlike assert it still holds when NDEBUG is defined.
void require(bool holds)
{
    if (!holds)
        std::abort();
}

bool finite(const Vector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Stops at the first rule the loaded state breaks. The objects go first because the uids gathered
// from them are needed further down, for the carried and the next object.
void checkInvariants(const sGameState& s)
{
    require(s.m_objects.size() <= sGameState::kMaxObjects);
    std::set<std::int32_t> uids;
    for (const sPlacedObject& object : s.m_objects)
    {
        // The insert reports false for a value already in the set, so uids 4, 7, 4 stop at the
        // third object.
        require(uids.insert(object.uid).second);
        require(sPlacedObject::isKnownKind(object.kind));
        require(finite(object.position));
    }
    require(s.m_customers.size() <= sGameState::kMaxCustomers);
    std::set<std::int32_t> ids;
    for (const sCustomerState& customer : s.m_customers)
    {
        require(ids.insert(customer.id).second);
        require(customer.type >= 0 && customer.type < sCustomerState::kTypeCount);
        require(customer.look >= 0 && customer.look < sCustomerState::kLookCount);
        require(customer.product >= 0 && customer.product < static_cast<std::int32_t>(kProductCount));
        require(finite(customer.position));
    }
    require(s.m_tasks.size() <= sGameState::kMaxTasks);
    for (const sTask& task : s.m_tasks)
        require(task.target != sTask::kNone);
    // -1 stands for no object; any other value must be the uid of an object in the list above, or
    // the reference would dangle.
    require(s.m_carried_object == -1 || uids.count(s.m_carried_object));
    require(s.m_next_object == -1 || uids.count(s.m_next_object));
    require(s.m_job_kind >= 0 && s.m_job_kind <= 10);
    require(s.m_target_field >= -1 && s.m_target_field < static_cast<std::int32_t>(kFieldCount));
    require(finite(s.m_person_position) && std::isfinite(s.m_walk_duration));
    for (const sFieldState& field : s.m_fields)
        require(field.crop >= -1 && field.crop < static_cast<std::int32_t>(kCropCount));
    for (const sCounterState& counter : s.m_counters)
    {
        // A terminator in the last slot bounds a read of the name as a C string, even with all the
        // slots before it filled.
        require(counter.name.back() == '\0');
        require(counter.owner >= 0 && counter.owner <= 3);
        for (const sShelf& shelf : counter.shelf)
            require(shelf.product >= -1 && shelf.product < static_cast<std::int32_t>(kProductCount));
    }
    for (const sProductionPlace& place : s.m_places)
        require(place.type >= -1 && place.type < static_cast<std::int32_t>(kBuildingTypeCount));
    require(s.m_product_experience.size() >= kProductCount &&
            s.m_product_experience.size() <= sGameState::kMaxProductExperience);
    require(s.m_level.nested_events.size() <= sLevelAvailableEvent::kMaxNestedEvents);
    // The end itself is allowed: with 3 nested events 0 to 3 pass, and 3 is no valid index.
    require(s.m_level.next_nested <= s.m_level.nested_events.size());
    require(s.m_money >= 0);
}

// Two states are compared through these bytes, which spares a field-by-field comparison.
std::vector<std::uint8_t> written(const sGameState& state)
{
    cSaveWriter out;
    state.write(out);
    return out.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    sGameState state;
    state.reset(true);
    try
    {
        cSaveReader in(bytes, kName, bytes.size());
        in.setQuiet(true);
        state.read(in);
    }
    catch (const Engine::cString& error)
    {
        // Only Engine::cString counts as a refusal, and only with the file's name in its text; any
        // other exception leaves the target and ends the run.
        require(error.narrow().find(kName) != std::string::npos);
        return 0;
    }
    checkInvariants(state);

    const std::vector<std::uint8_t> once = written(state);
    sGameState again;
    // This read stands outside the try: a save the writer has just made may not be refused, so an
    // exception here is a failure.
    cSaveReader in(once, kName, once.size());
    in.setQuiet(true);
    again.read(in);
    // The second save is compared with the first, not with the input, which may load without being
    // byte for byte what the writer would produce.
    require(written(again) == once);
    return 0;
}
