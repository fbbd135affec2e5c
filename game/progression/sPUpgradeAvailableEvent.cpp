/*
 * Saves and loads a depot type and an upgrade number after the base event's record; both methods
 * must keep that order.
 */
#include "game/progression/sPUpgradeAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sPUpgradeAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    depot_type = in.readInt();
    upgrade = in.readInt();
}

void sPUpgradeAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(depot_type);
    out.writeInt(upgrade);
}
