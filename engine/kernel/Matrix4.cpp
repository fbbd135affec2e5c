/*
 * Builds, combines and inverts 4 x 4 transforms for row vectors. The builders return new matrices,
 * which multiply chains in the order they are to act, while the inverse, the row lengths and the
 * two operators change the matrix they are called on. Points pass through transformPoint, which
 * reads only the first three columns, so the last column matters to products and sums but not to a
 * transformed point.
 */
#include "engine/kernel/Matrix4.h"

#include <cmath>

#include "engine/kernel/FastMath.h"

Matrix4 Matrix4::identity()
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
    {
        r.m[i][i] = 1.0f;
    }
    return r;
}

Matrix4 Matrix4::multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a.m[i][k] * b.m[k][j];
            }
            out.m[i][j] = sum;
        }
    }
    return out;
}

void Matrix4::multiplyInPlace(const Matrix4& a, Matrix4& b)
{
    b = multiply(b, a); // a may alias b: the product is built before it is written
}

Matrix4 Matrix4::translation(const Vector3& t)
{
    Matrix4 r = identity();
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4 Matrix4::scaling(const Vector3& s)
{
    // Starts from all zeros rather than the identity, so the corner element has to be set as well.
    Matrix4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4 Matrix4::rotationAxis(const Vector3& axis, float angle)
{
    // The half angle is negated because the element formulas below are laid out for column
    // vectors; turning the other way gives the transpose that row vectors need. With axis (0, 0,
    // 1) and 90 degrees, z is about -0.707 and w 0.707, so m[0][1] is 1 and (1, 0, 0) goes to (0,
    // 1, 0).
    const float h = -angle / 2.0f;
    const float sh = std::sin(h);
    float x = axis.x * sh;
    float y = axis.y * sh;
    float z = axis.z * sh;
    float w = std::cos(h);
    // Normalising keeps the result a pure rotation, but the angle is exact only for an axis of
    // unit length.
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    x /= len;
    y /= len;
    z /= len;
    w /= len;

    Matrix4 r;
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[0][1] = 2.0f * (x * y - z * w);
    r.m[0][2] = 2.0f * (x * z + y * w);
    r.m[1][0] = 2.0f * (x * y + z * w);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[1][2] = 2.0f * (y * z - x * w);
    r.m[2][0] = 2.0f * (x * z - y * w);
    r.m[2][1] = 2.0f * (y * z + x * w);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4 Matrix4::fromRows(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis,
                          const Vector3& translation)
{
    Matrix4 r;
    const Vector3* rows[4] = {&xAxis, &yAxis, &zAxis, &translation};
    for (int i = 0; i < 4; ++i)
    {
        r.m[i][0] = rows[i]->x;
        r.m[i][1] = rows[i]->y;
        r.m[i][2] = rows[i]->z;
    }
    r.m[3][3] = 1.0f;
    return r;
}

void Matrix4::inverseAffine()
{
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];

    // Cofactors, transposed into the adjugate.
    const float c00 = e * i - f * h;
    const float c01 = -(d * i - f * g);
    const float c02 = d * h - e * g;
    const float c10 = -(b * i - c * h);
    const float c11 = a * i - c * g;
    const float c12 = -(a * h - b * g);
    const float c20 = b * f - c * e;
    const float c21 = -(a * f - c * d);
    const float c22 = a * e - b * d;

    // Expanded along the first row, reusing its cofactors. The nine elements were copied out
    // above, so the rows can be overwritten from here on.
    const float det = a * c00 + b * c01 + c * c02;
    const float inv = 1.0f / det;

    m[0][0] = c00 * inv;
    m[0][1] = c10 * inv;
    m[0][2] = c20 * inv;
    m[1][0] = c01 * inv;
    m[1][1] = c11 * inv;
    m[1][2] = c21 * inv;
    m[2][0] = c02 * inv;
    m[2][1] = c12 * inv;
    m[2][2] = c22 * inv;

    // The loop needs the old translation for each column while it overwrites row 3, and it relies
    // on the 3 x 3 part being inverted already. A scale of 2 with translation 10 becomes a scale
    // of 0.5 with translation -5.
    const float tx = m[3][0], ty = m[3][1], tz = m[3][2];
    for (int j = 0; j < 3; ++j)
    {
        m[3][j] = -(tx * m[0][j] + ty * m[1][j] + tz * m[2][j]);
    }
    m[0][3] = 0.0f;
    m[1][3] = 0.0f;
    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

void Matrix4::setRowLengths(const Vector3& s)
{
    const float lengths[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
    {
        Vector3 row(m[i][0], m[i][1], m[i][2]);
        row.setLength(lengths[i]);
        m[i][0] = row.x;
        m[i][1] = row.y;
        m[i][2] = row.z;
    }
}

Vector3 Matrix4::getScale() const
{
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        // A mirrored axis still gives a positive length, and a zero row gives 0.
        lengths[i] = fastSqrt(m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2]);
    }
    return Vector3(lengths[0], lengths[1], lengths[2]);
}

// Scales all sixteen elements, the last column too. Together with += this forms weighted sums:
// weights 0.25 and 0.75 on two affine matrices bring m[3][3] back to 1.
Matrix4& Matrix4::operator*=(float f)
{
    for (auto& row : m)
    {
        for (float& v : row)
        {
            v *= f;
        }
    }
    return *this;
}

Matrix4& Matrix4::operator+=(const Matrix4& o)
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            m[i][j] += o.m[i][j];
        }
    }
    return *this;
}

Vector3 Matrix4::transformPoint(const Vector3& p) const
{
    return Vector3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                   p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                   p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
}
