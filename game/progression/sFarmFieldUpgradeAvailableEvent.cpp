/*
 * Adds a single upgrade number to the saved base record; the base part goes first in both
 * directions.
 */
#include "game/progression/sFarmFieldUpgradeAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sFarmFieldUpgradeAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    upgrade = in.readInt();
}

void sFarmFieldUpgradeAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(upgrade);
}
