#pragma once

struct Vector2;

// A pair of 32-bit integers: pixel positions, sizes and grid cells.
struct PointI
{
    int x = 0;
    int y = 0;

    constexpr PointI() = default;
    constexpr PointI(int px, int py) : x(px), y(py) {}

    static constexpr PointI zero() { return PointI(); }
    constexpr void set(int px, int py)
    {
        x = px;
        y = py;
    }
    // Each coordinate truncated toward zero.
    static PointI fromVector2(const Vector2& v);

    constexpr bool operator==(const PointI&) const = default;
};
