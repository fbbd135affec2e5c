/*
 * Saves and loads a depot type and then an upgrade number behind the base record, in one order
 * both ways.
 */
#include "game/progression/sFUpgradeAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sFUpgradeAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    depot_type = in.readInt();
    upgrade = in.readInt();
}

void sFUpgradeAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(depot_type);
    out.writeInt(upgrade);
}
