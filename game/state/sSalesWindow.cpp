/*
 * Keeps a running sum beside the queue, adjusted as sales enter and leave.
 */
#include "game/state/sSalesWindow.h"

#include "game/state/SaturatingAdd.h"

std::int32_t sSalesWindow::record(float now, std::int32_t amount)
{
    start = now - kLength;
    // A sale exactly 60 seconds old still counts.
    while (!entries.empty() && entries.front().time < start)
    {
        sum = addSaturated(sum, -static_cast<std::int64_t>(entries.front().amount));
        entries.pop_front();
    }
    entries.push_back({now, amount});
    sum = addSaturated(sum, amount);
    return sum;
}
