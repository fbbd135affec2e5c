#pragma once

#include <cmath>

#include "engine/kernel/PointI.h"

struct Matrix3;

// A 2-D position, size or offset in virtual-screen units (x to the right, y downwards).
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float px, float py) : x(px), y(py) {}
    constexpr Vector2(int px, int py) : x(static_cast<float>(px)), y(static_cast<float>(py)) {}
    constexpr Vector2(const PointI& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}

    // Exact float comparison, no tolerance.
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return x != o.x || y != o.y; }

    constexpr Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    constexpr Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    constexpr Vector2 operator*(float f) const { return Vector2(x * f, y * f); }
    // Multiplies by the reciprocal; a factor of 0 gives infinities (or NaN for a 0 component).
    constexpr Vector2 operator/(float f) const
    {
        const float inv = 1.0f / f;
        return Vector2(x * inv, y * inv);
    }
    constexpr Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }

    // Component-wise product.
    constexpr Vector2 scale(const Vector2& o) const { return Vector2(x * o.x, y * o.y); }
    constexpr Vector2& scaleBy(const Vector2& o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    constexpr float getX() const { return x; }
    constexpr float getY() const { return y; }

    // Row vector times matrix: x' = x*m00 + y*m10 + m20, y' = x*m01 + y*m11 + m21.
    Vector2 transform(const Matrix3& m) const;
    // Turns the vector in place by Matrix3::rotation(degrees); positive angles turn (1, 0)
    // towards (0, -1), upwards on the screen.
    void rotate(float degrees);
    // Unit length. The zero vector has no direction and yields non-finite components.
    void normalize();
    // Scales to the given length; the zero vector stays unchanged.
    void setLength(float newLength);
};

inline PointI PointI::fromVector2(const Vector2& v)
{
    return PointI(static_cast<int>(v.x), static_cast<int>(v.y));
}
