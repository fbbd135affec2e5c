#pragma once

#include <cstdint>
#include <deque>

// One sale at the player's counter: when (game time, seconds) and how much.
struct sSalesEntry
{
    float time = 0.0f;
    std::int32_t amount = 0;
};

// The sales of the last 60 seconds and their sum (an award counts the best such minute). The window is
// pruned only when a sale is recorded, so the sum keeps its value between sales.
struct sSalesWindow
{
    static constexpr float kLength = 60.0f;

    // Drops the sales older than kLength before now, adds this one and answers the new sum.
    std::int32_t record(float now, std::int32_t amount);

    // Oldest first.
    std::deque<sSalesEntry> entries;
    std::int32_t sum = 0;
    // The oldest time still counted.
    float start = 0.0f;
};
