/*
 * Advances one shared 32-bit state for every draw, so an extra draw or a reseed anywhere shifts
 * all the results that follow.
 */
#include "game/simulation/GameRandom.h"

#include <algorithm>

namespace
{

constexpr std::uint32_t kStartState = 1;
std::uint32_t g_state = kStartState;

} // namespace

int nextGameRandom()
{
    // A linear congruential step; the upper bits carry the most randomness.
    g_state = g_state * 1103515245u + 12345u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void seedGameRandom(std::uint32_t seed)
{
    g_state = seed;
}

float randomFloatInRange(float a, float b, float seed)
{
    // The cap keeps the cast defined, since a float beyond the 32-bit range must not be converted.
    if (seed > 0.0f)
        seedGameRandom(seed >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(seed));
    const double value = a + nextGameRandom() * (static_cast<double>(b) - a) / 32767.0;
    // Rounding must not step outside the range.
    return std::clamp(static_cast<float>(value), std::min(a, b), std::max(a, b));
}

std::int32_t randomIntInRange(std::int32_t a, std::int32_t b, std::int32_t seed)
{
    if (seed > 0)
        seedGameRandom(static_cast<std::uint32_t>(seed));
    // Dividing by 32768 keeps the fraction below 1: for 2 to 5, draw 32767 gives an offset just
    // under 3, cut to 2, so 4.
    const float fraction = static_cast<float>(nextGameRandom() / 32768.0);
    const double offset = (static_cast<double>(b) - a) * fraction;
    return static_cast<std::int32_t>(a + static_cast<std::int64_t>(offset));
}
