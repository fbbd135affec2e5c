/*
 * Answers price questions from the one game state, testing the product id first so that a bad id
 * yields a fixed answer instead of an index out of range.
 */
#include "game/state/sCounterState.h"

#include "game/state/GameSizes.h"
#include "game/state/sGameState.h"

namespace
{

} // namespace

std::int32_t sCounterState::getPrice(std::int32_t product) const
{
    if (!isProduct(product))
        return kNoPrice;
    const sGameState& state = *sGameState::instance();
    if (owner == kPlayer)
        return state.m_products[product].price;
    // Free counters come here too and quote the competitors' price.
    if (owner != kTrader)
        return state.m_competitor_products[product].price;
    for (const sShelf& own : shelf)
    {
        if (own.product == product)
            return own.price;
    }
    return kNoPrice;
}

std::int32_t sCounterState::getBasePrice(std::int32_t product) const
{
    return isProduct(product) ? sGameState::instance()->m_products[product].base_price : 0;
}
