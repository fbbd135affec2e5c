/*
 * Raises the number of fields the player may own and has the farm redraw its offer and fields from
 * the new limit. A "new" mark is set only when the player had used up the old limit.
 */
#include "game/scenario/sFarmFieldUpgradeAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/play/GameViewLinks.h"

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

void sFarmFieldUpgradeAvailableEvent::loadData(const Engine::iXML& data)
{
    // Falls back to the current value, so an absent attribute leaves the field unchanged.
    upgrade = intAttribute(data, L"upgrade", upgrade);
}

void sFarmFieldUpgradeAvailableEvent::execute()
{
    sGameState& state = *sGameState::instance();
    // Taken before the limit moves. Owning 4 of 4 fields, an upgrade of 6 sets the mark and makes
    // the limit 6; a later 5 leaves it at 6.
    const bool at_limit = state.m_owned_field_count == state.m_field_limit;
    std::uint8_t& mark = state.m_new_marks[sGameState::kMarkFieldOffer];
    if (!mark && at_limit)
    {
        mark = 1;
        refreshGameViewScene();
        playGameViewNewAvailSound();
    }
    state.m_field_limit = std::max(state.m_field_limit, upgrade);
    if (cFarm* farm = cFarm::getInstance())
    {
        farm->refreshFieldOffer();
        farm->refreshAllFields();
    }
}
