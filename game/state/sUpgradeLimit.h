#pragma once

#include <cstdint>

// An unlock limit raised by the scenario: what `first` and `second` mean depends on the row (for a
// farm building: the level allowed and the current level).
struct sUpgradeLimit
{
    std::int32_t first = 0;
    std::int32_t second = 0;

    bool operator==(const sUpgradeLimit& other) const = default;
};
