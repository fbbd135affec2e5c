/*
 * Takes the units one click moves as the smallest of several limits, cut off at 0 when a limit is
 * negative.
 */
#include "game/economy/StockLoading.h"

#include <algorithm>

std::int32_t unitsToLoad(const sStockLoad& load)
{
    std::int32_t available = load.stock1;
    // Stocks of 7 and 4 allow 4 loads; one product taken twice from 7 allows 3.
    if (load.two_inputs)
        available = load.same_product ? load.stock1 / 2 : std::min(load.stock1, load.stock2);
    const std::int32_t room = load.capacity - load.loaded;
    return std::max(0, std::min({load.asked, room, available}));
}

std::int32_t unitsToUnload(std::int32_t asked, std::int32_t free_space, std::int32_t loaded, bool two_inputs)
{
    const std::int32_t room = std::max(free_space, 0);
    return std::max(0, std::min({asked, two_inputs ? room / 2 : room, loaded}));
}
