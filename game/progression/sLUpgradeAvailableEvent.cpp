#include "game/progression/sLUpgradeAvailableEvent.h"

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

void sLUpgradeAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    depot_type = in.readInt();
    upgrade = in.readInt();
}

void sLUpgradeAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(depot_type);
    out.writeInt(upgrade);
}
