/*
 * Holds the market's trading arithmetic: step sizes that grow with a burst of clicks, price steps
 * and jumps, price grades, and the choice and check of shelves. A burst lives in sClickSeries,
 * where click counts up and restarts the countdown, and advance has to be fed the passing time for
 * the burst to end. The rest work from their arguments, with the market's product list coming from
 * cGameTables.
 */
#include "game/economy/TradeRules.h"

#include <algorithm>
#include <cstddef>

#include "game/simulation/cGameTables.h"
#include "game/state/sCounterState.h"

// The division drops the remainder: clicks 1 and 2 give a step of 1, clicks 3 to 5 give 2, and
// click 6 gives 3.
std::int32_t seriesStep(std::int32_t clicks)
{
    return std::max(clicks, 0) / 3 + 1;
}

std::int32_t sClickSeries::click(float timer)
{
    ++clicks;
    countdown = timer;
    return seriesStep(clicks);
}

void sClickSeries::advance(float dt)
{
    // A countdown of 0 means no burst is running.
    if (countdown <= 0.0f)
        return;
    countdown -= dt;
    if (countdown > 0.0f)
        return;
    countdown = 0.0f;
    clicks = 0;
}

// Added in 64 bits, so a large step cannot overflow before the clamp.
std::int32_t priceStepUp(std::int32_t price, std::int32_t step)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(price) + step, kLowestPrice, kHighestPrice));
}

std::int32_t priceStepDown(std::int32_t price, std::int32_t step)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(price) - step, kLowestPrice, kHighestPrice));
}

// Climbs in stages: with a base of 40 and a higher limit above 80, 25 goes to 40, 40 to 80, and 80
// to the limit. The last line holds a doubled base to the limit, yet leaves a price already above
// it no lower.
std::int32_t priceJumpUp(std::int32_t price, std::int32_t base)
{
    const std::int64_t twice = std::int64_t(base) * 2;
    std::int64_t next = price;
    if (price < base)
        next = base;
    else if (price < twice)
        next = twice;
    else if (price < kHighestPrice)
        next = kHighestPrice;
    return static_cast<std::int32_t>(std::min<std::int64_t>(next, std::max(price, kHighestPrice)));
}

// With a base of 40, 100 drops to 80, 80 to 40, and 40 or less stays.
std::int32_t priceJumpDown(std::int32_t price, std::int32_t base)
{
    const std::int64_t twice = std::int64_t(base) * 2;
    if (price > twice)
        return static_cast<std::int32_t>(twice);
    if (price > base)
        return base;
    return price;
}

bool canJumpUp(std::int32_t price)
{
    return price < kHighestPrice;
}

// For a base of 0 or more this is false just where priceJumpDown would return the price unchanged.
bool canJumpDown(std::int32_t price, std::int32_t base)
{
    return price > base;
}

// Only a price above the limit is bad: with a base of 40 and a coefficient of 1.5, 60 is average
// and 61 bad.
ePriceGrade gradePlayerPrice(std::int32_t price, std::int32_t base, float bad_coef)
{
    if (price <= base)
        return ePriceGrade::Good;
    if (static_cast<double>(price) > static_cast<double>(bad_coef) * base)
        return ePriceGrade::Bad;
    return ePriceGrade::Average;
}

// Two passes, so that a product fills its own shelf before taking an empty one, even when the
// empty one comes first. The result is -1 when neither has room.
std::int32_t chooseShelfFor(const sCounterState& counter, std::int32_t product)
{
    const std::int32_t usable = std::clamp<std::int32_t>(counter.shelves, 0, static_cast<std::int32_t>(kShelfCount));
    auto hasRoom = [](const sShelf& shelf) { return shelf.capacity - shelf.count > 0; };
    for (std::int32_t s = 0; s < usable; ++s)
        if (counter.shelf[std::size_t(s)].product == product && hasRoom(counter.shelf[std::size_t(s)]))
            return s;
    for (std::int32_t s = 0; s < usable; ++s)
        if (counter.shelf[std::size_t(s)].product == -1 && hasRoom(counter.shelf[std::size_t(s)]))
            return s;
    return -1;
}

// Only the product set on a shelf matters, not its count: a sold-out shelf still shows its
// product.
bool allMarketProductsOnShow(const sCounterState* counters, std::size_t count)
{
    for (const int product : cGameTables::getMarketProducts())
    {
        bool shown = false;
        for (std::size_t c = 0; c < count && !shown; ++c)
        {
            const sCounterState& counter = counters[c];
            if (counter.owner != sCounterState::kPlayer)
                continue;
            const std::int32_t usable =
                std::clamp<std::int32_t>(counter.shelves, 0, static_cast<std::int32_t>(kShelfCount));
            for (std::int32_t s = 0; s < usable && !shown; ++s)
                shown = counter.shelf[std::size_t(s)].product == product;
        }
        if (!shown)
            return false;
    }
    return true;
}
