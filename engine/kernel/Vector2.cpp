/*
 * Applies affine matrices, rotation and length changes to 2-D vectors; rotate builds its matrix
 * and goes through transform.
 */
#include "engine/kernel/Vector2.h"

#include "engine/kernel/Matrix3.h"

Vector2 Vector2::transform(const Matrix3& mat) const
{
    const auto& m = mat.m;
    return Vector2(x * m[0][0] + y * m[1][0] + m[2][0], x * m[0][1] + y * m[1][1] + m[2][1]);
}

void Vector2::rotate(float degrees)
{
    *this = transform(Matrix3::rotation(degrees));
}

void Vector2::normalize()
{
    const float inv = 1.0f / std::sqrt(x * x + y * y);
    x *= inv;
    y *= inv;
}

void Vector2::setLength(float newLength)
{
    if (x == 0.0f && y == 0.0f)
    {
        return;
    }
    // For (3, 4) and length 10 the factor is 10 / 5 = 2, giving (6, 8).
    const float factor = newLength / std::sqrt(x * x + y * y);
    x *= factor;
    y *= factor;
}
