/*
 * Builds 2-D identity and rotation matrices.
 */
#include "engine/kernel/Angles.h"
#include "engine/kernel/Matrix3.h"

#include <cmath>

namespace
{
}

Matrix3 Matrix3::identity()
{
    Matrix3 r;
    r.m[0][0] = 1.0f;
    r.m[1][1] = 1.0f;
    r.m[2][2] = 1.0f;
    return r;
}

Matrix3 Matrix3::rotation(float degrees)
{
    const float a = degrees * Engine::kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Row 2 stays (0, 0, 1), so nothing is moved; 90 degrees takes (1, 0) to (0, -1).
    Matrix3 r = identity();
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}
