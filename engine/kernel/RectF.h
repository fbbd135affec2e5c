#pragma once

#include "engine/kernel/PointI.h"
#include "engine/kernel/Vector2.h"

// An axis-aligned rectangle: left and top edges included, right and bottom edges excluded.
struct RectF
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr RectF() = default;
    constexpr RectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    // (0, 0, 1, 1): the whole texture.
    static constexpr RectF unit() { return RectF(0.0f, 0.0f, 1.0f, 1.0f); }
    static constexpr RectF fromPoints(const Vector2& leftTop, const Vector2& rightBottom)
    {
        return RectF(leftTop.x, leftTop.y, rightBottom.x, rightBottom.y);
    }
    // Edges summed as integers, then converted to float.
    static constexpr RectF fromPositionSize(const PointI& position, int width, int height)
    {
        return RectF(static_cast<float>(position.x), static_cast<float>(position.y),
                     static_cast<float>(position.x + width), static_cast<float>(position.y + height));
    }

    constexpr bool operator==(const RectF&) const = default;

    constexpr Vector2 leftTop() const { return Vector2(left, top); }
    constexpr Vector2 rightBottom() const { return Vector2(right, bottom); }
    constexpr float width() const { return right - left; }
    constexpr float height() const { return bottom - top; }
    constexpr float getRight() const { return right; }
    constexpr float getBottom() const { return bottom; }
    constexpr Vector2 center() const { return Vector2((left + right) * 0.5f, (top + bottom) * 0.5f); }

    // left <= p.x < right and top <= p.y < bottom.
    constexpr bool contains(const Vector2& p) const
    {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
    // True when the rectangles overlap or only touch.
    bool intersects(const RectF& o) const;
    // Moves both corners by d.
    constexpr void translate(const Vector2& d)
    {
        left += d.x;
        top += d.y;
        right += d.x;
        bottom += d.y;
    }
    // The point at the given distance along the edge, clockwise from the left-top corner. A
    // distance beyond the perimeter wraps round; a negative one is not reduced. The perimeter
    // must be above 0.
    Vector2 pointOnPerimeter(float distance) const;
};
