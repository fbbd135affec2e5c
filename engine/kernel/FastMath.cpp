#include "engine/kernel/FastMath.h"

#include <cstdint>
#include <cstring>

float fastInvSqrt(float x)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    // The magic constant is taken as a signed value: the arithmetic shift may give a negative
    // first estimate, whose sign is dropped after the first correction.
    const std::int32_t magic = static_cast<std::int32_t>(0xBE800000u);
    const std::int32_t guessBits =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(magic) - static_cast<std::uint32_t>(bits)) >> 1;
    float g = 0.0f;
    std::memcpy(&g, &guessBits, sizeof g);
    g = g * (1.47f - 0.47f * x * g * g);
    std::uint32_t gBits = 0;
    std::memcpy(&gBits, &g, sizeof gBits);
    gBits &= 0x7FFFFFFFu;
    std::memcpy(&g, &gBits, sizeof g);
    g = g * (3.0f - x * g * g) * 0.5f;
    return g;
}

float fastSqrt(float x)
{
    return x * fastInvSqrt(x);
}
