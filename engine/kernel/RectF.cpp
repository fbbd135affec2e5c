/*
 * Tests rectangles for overlap and walks along their edges.
 */
#include "engine/kernel/RectF.h"

#include <cmath>

bool RectF::intersects(const RectF& o) const
{
    const Vector2 c = center();
    const Vector2 oc = o.center();
    // Edges 0 to 10 and 10 to 20 have centres 10 apart and half widths adding up to 10, so
    // touching counts.
    return std::fabs(c.x - oc.x) <= width() * 0.5f + o.width() * 0.5f &&
           std::fabs(c.y - oc.y) <= height() * 0.5f + o.height() * 0.5f;
}

Vector2 RectF::pointOnPerimeter(float distance) const
{
    const float w = right - left;
    const float h = bottom - top;
    const float perimeter = 2.0f * (w + h);
    float d = distance;
    // An empty rectangle skips the wrap, as fmod by 0 would give NaN.
    if (perimeter > 0.0f && d > perimeter)
    {
        d = std::fmod(d, perimeter);
        if (d == 0.0f)
        {
            d = perimeter; // an exact multiple ends back on the left-top corner, as repeated subtraction
                           // would
        }
    }
    if (d <= w)
    {
        return Vector2(left + d, top);
    }
    float e = d - w;
    if (e <= h)
    {
        return Vector2(right, top + e);
    }
    // For width 4 and height 2, distance 7 leaves 1 here: one unit left of the right-bottom
    // corner.
    e -= h;
    if (e <= w)
    {
        return Vector2(right - e, bottom);
    }
    return Vector2(left, bottom - (e - w));
}
