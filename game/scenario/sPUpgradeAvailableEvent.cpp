/*
 * Raises the upgrade limit of one production-building type and marks that type as new. When no
 * type was marked before, it also refreshes the scene, and type 0 then opens the production area
 * and the building shop.
 */
#include "game/scenario/sPUpgradeAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"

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

void sPUpgradeAvailableEvent::loadData(const Engine::iXML& data)
{
    depot_type = intAttribute(data, L"DepotType", -1);
    upgrade = intAttribute(data, L"upgrade", 0);
}

void sPUpgradeAvailableEvent::execute()
{
    if (!namesItem(depot_type, kBuildingTypeCount, "production-building type"))
        return;
    sGameState& state = *sGameState::instance();
    auto marks = state.m_new_marks.begin() + sGameState::kMarkBuildings;
    // Taken before this type's own mark is set; afterwards it would be true every time and the
    // code at the end would never run.
    const bool any_marked = std::any_of(marks, marks + kBuildingTypeCount, [](std::uint8_t mark) { return mark != 0; });
    sUpgradeLimit& limit = state.m_upgrade_limits[static_cast<std::size_t>(depot_type)];
    // Building types use the second number of the limit, luxury items the first. It never falls: 2
    // after 3 stays 3.
    limit.second = std::max(limit.second, upgrade);
    marks[depot_type] = 1;
    playGameViewNewAvailSound();
    // Only the first marked type announces the production area.
    if (any_marked)
        return;
    if (depot_type == 0)
    {
        state.m_manufacture_flag = 2;
        state.m_building_shop_flag = 2;
    }
    refreshGameViewScene();
}
