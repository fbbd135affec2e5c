// The arithmetic of the trade windows: click series, price steps and jumps, price grades, shelf choice.

#include <gtest/gtest.h>

#include "game/state/sCounterState.h"
#include "game/economy/TradeRules.h"

namespace
{

// The expected steps fit 1 + n / 3 in whole numbers for the n-th click: clicks 1 and 2 give 1,
// clicks 3 to 5 give 2, and the ninth gives 4. Advancing by the full timer length already ends the
// series.
TEST(TradeRules, AClickSeriesStepsOneOneTwoTwoTwoThreeAndEndsWhenItsTimerRunsOut)
{
    sClickSeries series;
    const int steps[] = {1, 1, 2, 2, 2, 3, 3, 3, 4};
    for (const int step : steps)
        EXPECT_EQ(series.click(0.3f), step);
    series.advance(0.2f);
    EXPECT_EQ(series.click(0.3f), 4) << "a click inside the timer goes on with the series";
    series.advance(0.3f);
    EXPECT_EQ(series.clicks, 0);
    EXPECT_EQ(series.click(0.3f), 1);
}

// A jump goes to the next stop beyond the price, the stops being the base, twice the base and 999.
// On base 10, 15 jumps up to 20 or down to 10, and 25 up to 999 or down to 20. At or below the
// base a jump down leaves the price alone.
TEST(TradeRules, PricesStepWithinOneAnd999AndJumpThroughTheBaseTwiceItAnd999)
{
    struct Case
    {
        int price;
        int base;
        int up_step;
        int down_step;
        int jump_up;
        int jump_down;
    };
    const Case cases[] = {
        {10, 10, 11, 9, 20, 10},   {3, 10, 4, 2, 10, 3},     {15, 10, 16, 14, 20, 10},
        {25, 10, 26, 24, 999, 20}, {999, 10, 999, 998, 999, 20}, {1, 10, 2, 1, 10, 1},
        // Twice a base above 499 lies past 999: the jump stops there.
        {600, 600, 601, 599, 999, 600}, {100, 600, 101, 99, 600, 100},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(priceStepUp(c.price, 1), c.up_step) << c.price << " on " << c.base;
        EXPECT_EQ(priceStepDown(c.price, 1), c.down_step) << c.price << " on " << c.base;
        EXPECT_EQ(priceJumpUp(c.price, c.base), c.jump_up) << c.price << " on " << c.base;
        EXPECT_EQ(priceJumpDown(c.price, c.base), c.jump_down) << c.price << " on " << c.base;
    }
    EXPECT_FALSE(canJumpUp(999));
    EXPECT_TRUE(canJumpUp(998));
    EXPECT_FALSE(canJumpDown(10, 10));
    EXPECT_TRUE(canJumpDown(11, 10));
}

// Both limits belong to the better grade: 8 on base 8 is Good, and 8 * 1.5 = 12 is still Average.
TEST(TradeRules, GradesThePlayersPriceAgainstTheBase)
{
    EXPECT_EQ(gradePlayerPrice(8, 8, 1.5f), ePriceGrade::Good);
    EXPECT_EQ(gradePlayerPrice(10, 8, 1.5f), ePriceGrade::Average);
    EXPECT_EQ(gradePlayerPrice(12, 8, 1.5f), ePriceGrade::Average);
    EXPECT_EQ(gradePlayerPrice(13, 8, 1.5f), ePriceGrade::Bad);
}

// A shelf is written as count, product and capacity, with -1 for no product. Shelf 0 is full, so
// product 4 goes to shelf 2, while product 5 takes empty shelf 1.
TEST(TradeRules, GoodsGoWhereTheProductHasRoomElseToTheFirstEmptyUsableShelf)
{
    sCounterState counter;
    counter.shelves = 3;
    counter.shelf[0] = sShelf{20, 4, 20};
    counter.shelf[1] = sShelf{0, -1, 20};
    counter.shelf[2] = sShelf{2, 4, 20};
    counter.shelf[3] = sShelf{0, -1, 20};
    EXPECT_EQ(chooseShelfFor(counter, 4), 2);
    EXPECT_EQ(chooseShelfFor(counter, 5), 1);
    counter.shelf[1] = sShelf{1, 6, 20};
    EXPECT_EQ(chooseShelfFor(counter, 5), -1) << "shelf 3 is not usable";
    counter.shelves = 0;
    EXPECT_EQ(chooseShelfFor(counter, 4), -1);
}

} // namespace
