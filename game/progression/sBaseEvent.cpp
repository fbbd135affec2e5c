/*
 * Loads and saves the record that starts an event, and builds new events from kind codes. An event
 * is first built for its kind, for instance by createNested(), and then filled by read(). The
 * derived kinds run this base part first and take their own fields after it. Reading and writing
 * share one field order, so both have to change together.
 */
#include "game/progression/sBaseEvent.h"

#include <string>

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"
#include "game/progression/sAdditionalTaskAvailEvent.h"
#include "game/progression/sCUpgradeAvailableEvent.h"
#include "game/progression/sFUpgradeAvailableEvent.h"
#include "game/progression/sFarmFieldUpgradeAvailableEvent.h"
#include "game/progression/sGotoManufactureEvent.h"
#include "game/progression/sInstrumentAvailEvent.h"
#include "game/progression/sLUpgradeAvailableEvent.h"
#include "game/progression/sMoneyChangeEvent.h"
#include "game/progression/sNewCounterAvailableEvent.h"
#include "game/progression/sNewPPlaceAvailableEvent.h"
#include "game/progression/sPUpgradeAvailableEvent.h"
#include "game/progression/sPopularityChangeEvent.h"
#include "game/progression/sSeedAvailableEvent.h"

void sBaseEvent::read(cSaveReader& in)
{
    // The stored kind is consumed even though the object keeps its own, so that the fields after
    // it stay in step. An object built as kind 4 that meets a stored 7 reports the mismatch and
    // remains 4.
    const std::int32_t stored_type = in.readInt();
    // The kind was chosen by the code before the record; a record that disagrees keeps its kind.
    if (stored_type != type)
        in.repaired("an event of kind " + std::to_string(type) + " carried the kind " + std::to_string(stored_type));
    time.read(in);
    index = in.readInt();
}

void sBaseEvent::write(cSaveWriter& out) const
{
    out.writeInt(type);
    time.write(out);
    out.writeInt(index);
}

// The new event has only its default contents and belongs to the caller. Kind 10 has no case here
// and gives null like an unknown code, so a caller that takes the code from data has to test the
// result.
std::unique_ptr<sBaseEvent> sBaseEvent::createNested(std::int32_t kind)
{
    switch (kind)
    {
    case kPopularityChange: return std::make_unique<sPopularityChangeEvent>();
    case kMoneyChange: return std::make_unique<sMoneyChangeEvent>();
    case kSeedAvailable: return std::make_unique<sSeedAvailableEvent>();
    case kInstrumentAvail: return std::make_unique<sInstrumentAvailEvent>();
    case kPUpgradeAvailable: return std::make_unique<sPUpgradeAvailableEvent>();
    case kFUpgradeAvailable: return std::make_unique<sFUpgradeAvailableEvent>();
    case kLUpgradeAvailable: return std::make_unique<sLUpgradeAvailableEvent>();
    case kCUpgradeAvailable: return std::make_unique<sCUpgradeAvailableEvent>();
    case kNewCounterAvailable: return std::make_unique<sNewCounterAvailableEvent>();
    case kNewPPlaceAvailable: return std::make_unique<sNewPPlaceAvailableEvent>();
    case kFarmFieldUpgradeAvailable: return std::make_unique<sFarmFieldUpgradeAvailableEvent>();
    case kAdditionalTaskAvail: return std::make_unique<sAdditionalTaskAvailEvent>();
    case kGotoManufacture: return std::make_unique<sGotoManufactureEvent>();
    default: return nullptr;
    }
}
