/*
 * Checks saved records one at a time, changing them in place or telling the caller to drop them.
 * The uids accepted so far and whether an object already follows the cursor are remembered between
 * calls, so one instance has to see all records of a save, and of two that conflict the earlier
 * wins. The tests that drop a record come before the mends, so a dropped record never claims the
 * cursor.
 */
#include "game/farm/LoadedObjectRecords.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "game/state/GameSizes.h"
#include "game/state/sPlacedObject.h"

namespace
{

// Stepped bars show one picture per unit: a save must not ask for billions of them.
constexpr std::int32_t kMaxCount = 99;

std::int32_t modelRowsOf(std::int32_t kind)
{
    // A kind without its own case has one row, so its model can only be 0.
    switch (kind)
    {
    case sPlacedObject::kSpade: return 3;
    case sPlacedObject::kScythe: return 4;
    default: return 1;
    }
}

void report(const sPlacedObject& record, const std::string& what)
{
    Engine::logErrorLine("The placed object with uid " + std::to_string(record.uid) + " " + what + ".");
}

void clampCount(sPlacedObject& record, std::int32_t& value, std::int32_t low, const char* name)
{
    // With a low bound of 0, a count of 500 becomes 99 and -3 becomes 0.
    const std::int32_t clamped = std::clamp(value, low, kMaxCount);
    if (clamped != value)
        report(record, std::string("had ") + name + " " + std::to_string(value) + "; it has " + std::to_string(clamped));
    value = clamped;
}

void clampTimer(sPlacedObject& record, float& value, const char* name)
{
    // The finite test is needed beside the sign test, because positive infinity would pass the
    // latter.
    if (std::isfinite(value) && value >= 0.0f)
        return;
    report(record, std::string("had an unreadable ") + name + "; it is 0");
    value = 0.0f;
}

} // namespace

bool cLoadedObjectRecords::mend(sPlacedObject& record)
{
    if (!sPlacedObject::isKnownKind(record.kind))
    {
        report(record, "has the unknown kind " + std::to_string(record.kind) + " and was dropped");
        return false;
    }
    // The insert both tests and claims the uid. It follows the kind test, so a record of unknown
    // kind does not use up a uid.
    if (!m_uids.insert(record.uid).second)
    {
        report(record, "repeats a uid already on the farm and was dropped");
        return false;
    }
    // Seed kinds count from 1, so kSeedKindCount itself is still valid.
    if (record.kind == sPlacedObject::kSeedPackage &&
        (record.seed_kind < 1 || record.seed_kind >= static_cast<std::int32_t>(kSeedKindCount) + 1))
    {
        report(record, "holds the unknown seed kind " + std::to_string(record.seed_kind) + " and was dropped");
        // The uid was claimed above; giving it back lets a later sound record with the same uid
        // stay.
        m_uids.erase(record.uid);
        return false;
    }
    // A scythe has 4 rows, so a saved model of 7 becomes 3.
    const std::int32_t model = std::clamp(record.model, 0, modelRowsOf(record.kind) - 1);
    if (model != record.model)
    {
        report(record, "had the unknown model " + std::to_string(record.model) + "; it is " + std::to_string(model));
        record.model = model;
    }
    // One object at most follows the cursor; none is pressed when a game starts.
    const bool follows = record.drag_state == sPlacedObject::kNewlyBought;
    // The first newly bought object keeps its state; a second one, and any state other than lying,
    // is laid down.
    if ((follows && m_one_follows) || (!follows && record.drag_state != sPlacedObject::kLying))
    {
        // An object saved while dragged is laid down without a log line.
        if (record.drag_state != sPlacedObject::kDragged)
            report(record, "had the drag state " + std::to_string(record.drag_state) + "; it lies on the farm");
        record.drag_state = sPlacedObject::kLying;
    }
    // Read after the mend, so only a record that kept the cursor sets the flag.
    m_one_follows = m_one_follows || record.drag_state == sPlacedObject::kNewlyBought;

    clampCount(record, record.max_uses, 0, "max_uses");
    // -1: a starter tool that never wears out.
    clampCount(record, record.uses_left, -1, "uses_left");
    clampCount(record, record.capacity, 0, "capacity");
    for (std::int32_t& units : record.harvest)
        clampCount(record, units, 0, "a harvest count");
    clampTimer(record, record.expand_timer, "install timer");
    clampTimer(record, record.life_timer, "life timer");
    return true;
}
