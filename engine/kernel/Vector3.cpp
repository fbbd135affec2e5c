/*
 * Rescales 3-D vectors in place and leaves point transforms to Matrix4.
 */
#include "engine/kernel/Vector3.h"

#include <cstdint>
#include <cstring>

#include "engine/kernel/FastMath.h"
#include "engine/kernel/Matrix4.h"

void Vector3::normalize()
{
    const float s = x * x + y * y + z * z;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    // Subtracting and halving the float's bits gives a first estimate of 1 / sqrt(s), which the
    // next step refines. For s = 1 (0x3F800000) the guess is again 0x3F800000, exactly 1.
    const std::uint32_t guessBits = (0xBE800000u - bits) >> 1;
    float g = 0.0f;
    std::memcpy(&g, &guessBits, sizeof g);
    g = g * (1.47f - 0.47f * s * g * g);
    x *= g;
    y *= g;
    z *= g;
}

void Vector3::setLength(float newLength)
{
    if (x == 0.0f && y == 0.0f && z == 0.0f)
    {
        return;
    }
    const float factor = newLength / fastSqrt(x * x + y * y + z * z);
    x *= factor;
    y *= factor;
    z *= factor;
}

Vector3 Vector3::transformCoord(const Matrix4& m) const
{
    return m.transformPoint(*this);
}
