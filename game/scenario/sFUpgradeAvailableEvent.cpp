/*
 * Raises the upgrade ceiling of one of two farm buildings in the game state, then lets that
 * building refresh its upgrade display if it exists. Whether the player gets a "new" mark depends
 * on how the limit stood before the event, so that is noted first.
 */
#include "game/scenario/sFUpgradeAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/GameViewLinks.h"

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

void sFUpgradeAvailableEvent::loadData(const Engine::iXML& data)
{
    depot_type = intAttribute(data, L"DepotType", -1);
    upgrade = intAttribute(data, L"upgrade", 0);
}

void sFUpgradeAvailableEvent::execute()
{
    // A missing DepotType gives -1 and ends here; past this point the value is 0 or 1.
    if (!namesItem(depot_type, 2, "farm building"))
        return;
    sGameState& state = *sGameState::instance();
    const bool warehouse = depot_type == 0;
    sUpgradeLimit& limit = state.m_upgrade_limits[warehouse ? sGameState::kWarehouseLimit : sGameState::kWaterSourceLimit];
    // Must be taken before first is raised. With first and second both 2, an upgrade of 3 counts
    // as new and sets the mark; with first already 3 and second 2, it does not.
    const bool at_limit = limit.second == limit.first;
    // The ceiling never drops: a later event with a smaller number leaves it alone.
    limit.first = std::max(limit.first, upgrade);
    if (warehouse)
    {
        if (cWareHouse* building = cWareHouse::getInstance())
            building->refreshUpgradeUi();
    }
    else if (cWaterSource* building = cWaterSource::getInstance())
        building->refreshUpgradeUi();
    std::uint8_t& mark = state.m_new_marks[warehouse ? sGameState::kMarkWarehouseUpgrade : sGameState::kMarkWaterSourceUpgrade];
    if (mark || !at_limit)
        return;
    mark = 1;
    refreshGameViewScene();
    // The water source comes without a sound.
    if (warehouse)
        playGameViewNewAvailSound();
}
