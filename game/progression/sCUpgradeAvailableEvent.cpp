/*
 * Saves and loads one upgrade number after the base record; both methods must keep the same order.
 */
#include "game/progression/sCUpgradeAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sCUpgradeAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    upgrade = in.readInt();
}

void sCUpgradeAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(upgrade);
}
