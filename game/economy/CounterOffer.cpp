#include "game/economy/CounterOffer.h"

#include "game/simulation/cGameTables.h"
#include "game/state/sCounterState.h"

sCounterOffer counterOfferFor(const sCounterState& counter, cGameTables& tables, std::int32_t money,
                              std::int32_t stars, std::int32_t market_level, bool paused)
{
    sCounterOffer offer;
    if (counter.index < 0 || counter.index >= cGameTables::kCounterCount)
        return offer;
    if (counter.owner == sCounterState::kPlayer)
    {
        if (counter.stage >= sCounterState::kTopStage)
            return offer;
        offer.next_stage = counter.stage < 0 ? 0 : counter.stage + 1;
        const sUpgradeCost& row = tables.getCounterUpInfo(offer.next_stage);
        if (market_level < row.level)
            return offer;
        offer.shown = true;
        offer.in_stars = row.star_cost != 0 && offer.next_stage != 0;
        offer.price = offer.in_stars ? row.star_cost : row.cost;
        offer.enabled = !paused && (offer.in_stars ? stars : money) >= offer.price;
        return offer;
    }
    // A place is for sale once the scenario has put its price on it: the table's price would be shown
    // until then and replaced by another when the place came up.
    const sUpgradeCost& row = tables.getCounterPlaceBuyInfo(counter.index);
    if (market_level < row.level || counter.price <= 0)
        return offer;
    offer.shown = true;
    offer.price = counter.price;
    offer.enabled = !paused && money >= offer.price;
    return offer;
}
