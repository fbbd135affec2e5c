#pragma once

#include <ostream>

#include "engine/ui/cControl.h"
#include "engine/ui/cTextLine.h"

namespace test
{

// A rectangle on the screen, in virtual units.
struct sScreenBox
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    // Whether the other lies within this one, allowing the given slack on every side.
    bool holds(const sScreenBox& other, float slack = 1.0f) const
    {
        return other.left >= left - slack && other.right <= right + slack && other.top >= top - slack &&
               other.bottom <= bottom + slack;
    }
    bool overlaps(const sScreenBox& other) const
    {
        return other.left < right && left < other.right && other.top < bottom && top < other.bottom;
    }
};

inline std::ostream& operator<<(std::ostream& out, const sScreenBox& box)
{
    return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

// Where a control's picture lies: its centre give or take half its size.
inline sScreenBox controlBox(const Engine::cControl& control)
{
    const Vector2 at = control.getPosition();
    const Vector2 half = control.getSize() * 0.5f;
    return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
}

// Where a line's letters are drawn: the line stands on its position's height, centred, left or right
// aligned on its x.
inline sScreenBox textBox(Engine::cTextLine& line)
{
    const float width = line.getTextWidth();
    const float height = line.getTextHeight();
    const Vector2 at = line.getPosition();
    float left = at.x;
    if (line.getAlign() == 0)
        left -= width / 2.0f;
    else if (line.getAlign() == 2)
        left -= width;
    return {left, at.y - height / 2.0f, left + width, at.y + height / 2.0f};
}

} // namespace test
