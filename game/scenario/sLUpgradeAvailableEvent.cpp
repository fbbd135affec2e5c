/*
 * Raises how far one luxury item may be upgraded, with the item and level taken from scenario XML
 * or a saved game. The read and write methods put the base record first and must keep the same
 * field order.
 */
#include "game/scenario/sLUpgradeAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"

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
    // This must precede the index: a depot_type of -1, the XML default, would wrap in the addition
    // to the slot just before the luxury limits.
    if (!namesItem(depot_type, kUpgradeLimitCount - sGameState::kFirstLuxuryLimit, "luxury item"))
        return;
    sUpgradeLimit& limit = sGameState::instance()->m_upgrade_limits[sGameState::kFirstLuxuryLimit + static_cast<std::size_t>(depot_type)];
    // The limit only rises: with 3 already reached, an event for 2 leaves it at 3.
    limit.first = std::max(limit.first, upgrade);
    playGameViewNewAvailSound();
}
