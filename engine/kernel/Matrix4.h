#pragma once

#include "engine/kernel/Vector3.h"

// A 4 x 4 matrix for row vectors (v x M), stored row by row; row 3 holds the translation.
struct Matrix4
{
    float m[4][4] = {};

    static Matrix4 identity();
    // a x b: with row vectors, first a, then b.
    static Matrix4 multiply(const Matrix4& a, const Matrix4& b);
    // b becomes b x a (the product is written over the second operand).
    static void multiplyInPlace(const Matrix4& a, Matrix4& b);
    static Matrix4 translation(const Vector3& t);
    static Matrix4 scaling(const Vector3& s);
    // A turn by angle radians about the axis, counter-clockwise when looking from the axis's tip
    // toward the origin in a right-handed frame.
    static Matrix4 rotationAxis(const Vector3& axis, float angle);
    // Rows (xAxis, 0), (yAxis, 0), (zAxis, 0), (translation, 1).
    static Matrix4 fromRows(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis,
                            const Vector3& translation);

    // Inverts an affine matrix in place: the upper 3 x 3 part through its adjugate, the
    // translation accordingly, the last column (0, 0, 0, 1). A singular matrix gives non-finite
    // values.
    void inverseAffine();
    // Gives the first three elements of rows 0, 1, 2 the lengths s.x, s.y, s.z; a zero row stays
    // zero.
    void setRowLengths(const Vector3& s);
    // The lengths of the first three elements of rows 0, 1, 2 (approximate square root).
    Vector3 getScale() const;

    Matrix4& operator*=(float f);
    Matrix4& operator+=(const Matrix4& o);

    // (x, y, z, 1) x M, first three components, without division by w.
    Vector3 transformPoint(const Vector3& p) const;
};
