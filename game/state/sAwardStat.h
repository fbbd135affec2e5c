#pragma once

#include <cstdint>

// Progress of one award.
struct sAwardStat
{
    std::uint8_t earned = 0;
    std::uint8_t shown = 0;
    // The value the award's test reads.
    std::int32_t progress = 0;
    std::int32_t spare = 0;

    bool operator==(const sAwardStat& other) const = default;
};
