/*
 * Reprices the competitors' goods and restocks their counters in one pass over the game state. For
 * each market product one random draw chooses between undercutting the player and a plain factor
 * of the base price, and the product's demand is noted on the way. The products are then ranked by
 * demand and dealt out, one to a usable shelf, over the counters competitors own.
 */
#include "game/economy/CompetitorPrices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/simulation/GameRandom.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"

namespace
{

// Competitors never run out: far beyond what customers buy between two revisions.
constexpr std::int32_t kEndlessStock = 100000;

struct sRevisedProduct
{
    std::int32_t product = 0;
    float demand = 0.0f;
};

// A price in double, truncated toward zero and kept within the int range.
std::int32_t truncatePrice(double price)
{
    // NaN alone differs from itself. It is caught here because the clamp would let it through and
    // casting it to an integer is undefined.
    if (!(price == price))
        return 0;
    const double clamped = std::clamp(price, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(clamped);
}

// With a base price of 40 and a floor factor of 0.75, a player's price of 50 is undercut to 49; a
// player's price of 25 would give 24, and the floor lifts that to 30.
std::int32_t revisedPrice(const sProductState& product, const sCompetitorTuning& tuning)
{
    const float draw = randomFloatInRange(0.0f, 1.0f);
    std::int32_t price = 0;
    if (tuning.undercut_chance >= draw)
    {
        price = truncatePrice(static_cast<double>(product.price) - 1.0);
        const double floor = static_cast<double>(product.base_price) * tuning.undercut_floor;
        if (floor > price)
            price = truncatePrice(floor);
    }
    else
        price = truncatePrice(static_cast<double>(product.base_price) * tuning.plain_factor);
    return price <= 0 ? 1 : price;
}

// Greater demand first; a demand that is not a number after every number.
bool inDemandBefore(const sRevisedProduct& a, const sRevisedProduct& b)
{
    // Two NaN demands compare as equal, which keeps this a valid ordering for the sort.
    if (std::isnan(a.demand))
        return false;
    if (std::isnan(b.demand))
        return true;
    return a.demand > b.demand;
}

} // namespace

void reviseCompetitorPrices(sGameState& state, const sCompetitorTuning& tuning)
{
    std::vector<sRevisedProduct> revised;
    for (const int product : cGameTables::getMarketProducts())
    {
        revised.push_back({product, state.m_products[product].demand});
        state.m_competitor_products[product].price = revisedPrice(state.m_products[product], tuning);
    }
    std::stable_sort(revised.begin(), revised.end(), inDemandBefore);

    // Runs on from counter to counter: after one with two usable shelves, the next starts with the
    // third product in the ranking.
    std::size_t next = 0;
    for (sCounterState& counter : state.m_counters)
    {
        if (counter.owner != sCounterState::kCompetitor)
            continue;
        const std::int32_t usable = std::clamp<std::int32_t>(counter.shelves, 0, kShelfCount);
        for (std::int32_t s = 0; s < usable; ++s)
        {
            sShelf& shelf = counter.shelf[s];
            if (next < revised.size())
            {
                shelf.product = revised[next++].product;
                shelf.count = kEndlessStock;
            }
            else
            {
                // The value -1 marks a shelf without a product; chooseShelfFor looks for the same
                // value.
                shelf.product = -1;
                shelf.count = 0;
            }
        }
    }
}
