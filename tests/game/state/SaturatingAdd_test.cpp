/*
 * Checks that integer sums and truncated real values end between 0 and the largest 32-bit int
 * instead of wrapping round.
 */
#include "game/state/SaturatingAdd.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

TEST(SaturatingAdd, StaysWithinZeroAndTheLargestInt)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        std::int32_t value;
        std::int64_t change;
        std::int32_t expected;
    };
    // {5, kHuge} overflows even a 64-bit sum, so adding first and clamping afterwards would not
    // do. {-20, 30} gives 10: a negative start counts in full, and only the result is clamped.
    const Case cases[] = {
        {100, 50, 150},       {100, -50, 50},   {100, -500, 0},     {kMax - 1, 1, kMax}, {kMax, 1, kMax},
        {kMax, kMax, kMax},   {2000000000, 2000000000, kMax},        {0, -kHuge - 1, 0}, {5, kHuge, kMax},
        {-20, 10, 0},         {-20, 30, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addSaturated(c.value, c.change), c.expected) << c.value << " + " << c.change;
}

TEST(SaturatingAdd, RealValuesAreTruncatedIntoTheSameRange)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        double value;
        std::int32_t expected;
    };
    // Casting 4.0e9 or NaN straight to a 32-bit int is undefined in C++, so these need a check
    // before the cast.
    const Case cases[] = {{15.9, 15}, {0.99, 0}, {-3.5, 0}, {4.0e9, kMax}, {1.0e300, kMax},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(truncateSaturated(c.value), c.expected) << c.value;
}

} // namespace
