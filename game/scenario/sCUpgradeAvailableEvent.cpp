/*
 * Raises or lowers the counter stage the player may buy and announces the change when it offers
 * something new. The player's best counter is compared with the new limit, the limit is stored in
 * the game state, and only then is the market told to refresh its counters, so that it works from
 * the new value.
 */
#include "game/scenario/sCUpgradeAvailableEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"
#include "game/play/GameViewLinks.h"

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

void sCUpgradeAvailableEvent::loadData(const Engine::iXML& data)
{
    upgrade = intAttribute(data, L"upgrade", 0);
}

void sCUpgradeAvailableEvent::execute()
{
    sGameState& state = *sGameState::instance();
    // Starts at 0, so a player without counters is treated as having stage 0.
    std::int32_t best = 0;
    for (const sCounterState& counter : state.m_counters)
        if (counter.owner == sCounterState::kPlayer)
            best = std::max(best, counter.stage);
    std::uint8_t& mark = state.m_new_marks[sGameState::kMarkCounterUpgrade];
    // With a best stage of 2, a limit of 3 sets the mark and a limit of 2 does not. A mark that is
    // already set is not announced again.
    if (!mark && best < upgrade)
    {
        mark = 1;
        refreshGameViewScene();
        playGameViewNewAvailSound();
    }
    // Assigned: a later, smaller limit lowers it.
    state.m_counter_limit = upgrade;
    if (iMarket* market = iMarket::getInstance())
        market->refreshCounters();
}
