#pragma once

#include <array>

// A 3 x 3 matrix for 2-D transforms of row vectors (v x M), stored row by row; row 2 holds the
// translation.
struct Matrix3
{
    float m[3][3] = {};

    static Matrix3 identity();
    // A turn by the given angle in degrees: rows (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1).
    static Matrix3 rotation(float degrees);

    std::array<float, 3> row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    std::array<float, 3> translationRow() const { return row(2); }
};
