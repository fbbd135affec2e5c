/*
 * Puts one market counter up for sale, unless the player already owns it. The event carries the
 * counter's index and price from XML or a save; execute passes the counter's price and its new
 * mark to offerForSale and refreshes the market only if that succeeds.
 */
#include "game/scenario/sNewCounterAvailableEvent.h"

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"

void sNewCounterAvailableEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    counter_index = in.readInt();
    price = in.readInt();
}

void sNewCounterAvailableEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(counter_index);
    out.writeInt(price);
}

void sNewCounterAvailableEvent::loadData(const Engine::iXML& data)
{
    counter_index = intAttribute(data, L"index", 0);
    price = intAttribute(data, L"price", 0);
}

void sNewCounterAvailableEvent::execute()
{
    // Tested first, because the index picks both the counter state, which is dereferenced at once,
    // and the mark.
    if (!namesItem(counter_index, kCounterCount, "market counter"))
        return;
    sGameState& state = *sGameState::instance();
    sCounterState& counter = *state.getCounterState(counter_index);
    if (counter.owner == sCounterState::kPlayer)
        return;
    std::uint8_t& mark = state.m_new_marks[sGameState::kMarkCounters + static_cast<std::size_t>(counter_index)];
    if (!offerForSale(counter.price, mark, price, "counter"))
        return;
    // Without a market object the offer still stands in the game state.
    if (iMarket* market = iMarket::getInstance())
        market->refreshCounters();
}
