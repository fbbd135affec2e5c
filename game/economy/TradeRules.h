#pragma once

#include <cstdint>

struct sCounterState;

// The arithmetic of the trade windows, kept apart from their controls: click series, price steps and
// jumps, and where goods go on a stall.

// The highest selling price a stall takes, and the lowest.
inline constexpr std::int32_t kHighestPrice = 999;
inline constexpr std::int32_t kLowestPrice = 1;

// A series of clicks less than its timer apart: every click counts, and the countdown restarts.
struct sClickSeries
{
    // Counts a click and answers its step: clicks 1-2 of a series move 1, clicks 3-5 move 2, 6-8 move
    // 3, and so on.
    std::int32_t click(float timer);
    // Runs the countdown by dt; when it runs out the series ends.
    void advance(float dt);
    // Restarts the countdown without counting a click.
    void restart(float timer) { countdown = timer; }

    std::int32_t clicks = 0;
    float countdown = 0.0f;
};

// The step of the k-th click of a series: k / 3 + 1.
std::int32_t seriesStep(std::int32_t clicks);

// A price moved by a step, kept within 1 and 999.
std::int32_t priceStepUp(std::int32_t price, std::int32_t step);
std::int32_t priceStepDown(std::int32_t price, std::int32_t step);
// The jumps: up to the base, to twice the base, to 999; down to twice the base, to the base. A base
// above 499 would jump past 999: jumps stop there.
std::int32_t priceJumpUp(std::int32_t price, std::int32_t base);
std::int32_t priceJumpDown(std::int32_t price, std::int32_t base);
// Whether the arrows of a filled shelf can move its price.
bool canJumpUp(std::int32_t price);
bool canJumpDown(std::int32_t price, std::int32_t base);

// How a player's price compares with the base price of its product.
enum class ePriceGrade
{
    Good,
    Average,
    Bad,
};
// Good up to the base, bad above bad_coef x base (compared in floating point), else average.
ePriceGrade gradePlayerPrice(std::int32_t price, std::int32_t base, float bad_coef);

// The usable shelf that takes goods of the product: the first holding it with room, else the first
// empty one with room; -1 when none.
std::int32_t chooseShelfFor(const sCounterState& counter, std::int32_t product);

// Whether every product of the market list lies on a usable shelf of one of the player's stalls.
bool allMarketProductsOnShow(const sCounterState* counters, std::size_t count);
