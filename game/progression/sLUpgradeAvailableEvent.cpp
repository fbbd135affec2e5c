/*
 * Raises the upgrade limit of a luxury item when executed; its two fields come from XML data or a
 * saved game.
 */
#include "game/progression/sLUpgradeAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"
#include "game/core/sGameState.h"
#include "game/progression/GameViewLinks.h"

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

void sLUpgradeAvailableEvent::loadData(const Engine::iXML& data)
{
    depot_type = intAttribute(data, L"DepotType", -1);
    upgrade = intAttribute(data, L"upgrade", 0);
}

void sLUpgradeAvailableEvent::execute()
{
    // The count is what remains from the first luxury entry on. This test has to precede the
    // indexing, since loadData() falls back to -1 for the type.
    if (!namesItem(depot_type, kUpgradeLimitCount - sGameState::kFirstLuxuryLimit, "luxury item"))
        return;
    sUpgradeLimit& limit = sGameState::instance()->m_upgrade_limits[sGameState::kFirstLuxuryLimit + static_cast<std::size_t>(depot_type)];
    // A limit is never lowered: 3 with an upgrade of 2 stays 3.
    limit.first = std::max(limit.first, upgrade);
    playGameViewNewAvailSound();
}
