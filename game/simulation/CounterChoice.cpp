/*
 * Scans the counters for the cheapest one stocking the customer's product and asks the market for
 * its waypoint. It stores nothing, so each call judges the prices and stock of that moment.
 */
#include "game/simulation/CounterChoice.h"

#include <algorithm>

#include "game/state/sGameState.h"
#include "game/economy/iMarket.h"
#include "game/simulation/LessonRules.h"

namespace
{

constexpr std::int32_t kPriceCeiling = 100000;

} // namespace

std::int32_t findBestCounterWayPoint(const sCustomerState& customer)
{
    iMarket* market = iMarket::getInstance();
    if (!market)
        return -1;

    const sGameState& state = *sGameState::instance();
    std::int32_t best_counter = -1;
    std::int32_t best_price = kPriceCeiling;
    for (std::size_t c = 0; c < kCounterCount; ++c)
    {
        const sCounterState& counter = state.m_counters[c];
        // A player's counter still held back by the lesson is passed over, even if it is the
        // cheapest.
        if (counter.owner == sCounterState::kPlayer && stallWaitsForTheLesson())
            continue;
        const std::int32_t in_use = std::clamp<std::int32_t>(counter.shelves, 0, kShelfCount);
        for (std::int32_t s = 0; s < in_use; ++s)
        {
            const sShelf& shelf = counter.shelf[s];
            if (shelf.product != customer.product || shelf.count == 0)
                continue;
            const std::int32_t price = counter.getPrice(customer.product);
            // Prices 120, 90 and 90 at counters 0 to 2 give counter 1, since an equal price
            // replaces nothing.
            if (price < best_price)
            {
                best_price = price;
                best_counter = static_cast<std::int32_t>(c);
            }
        }
    }
    return best_counter < 0 ? -1 : market->findCounterWayPoint(best_counter);
}
