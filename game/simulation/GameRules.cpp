/*
 * Tests and combines axis-aligned rectangles, and adds small vector and number-text helpers, all
 * without shared state. Controls are first turned into a rectangle from their centre and size,
 * then go through the same tests as plain rectangles. Two overlap rules coexist: the corner test
 * builds on the point test and counts touching edges, while the intersection test is strict and
 * does not.
 */
#include "game/simulation/GameRules.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/kernel/TextUtils.h"
#include "engine/ui/cControl.h"

bool rectContainsPoint(const RectF& rect, float x, float y)
{
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

RectF rectAround(const Vector2& centre, const Vector2& size)
{
    // Centre (10, 20) with size (4, 6) gives left 8, top 17, right 12, bottom 23.
    const Vector2 half = size * 0.5f;
    return RectF(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y);
}

RectF controlRect(const Engine::cControl& control)
{
    return rectAround(control.getPosition(), control.getSize());
}

bool controlContainsPoint(const Engine::cControl& control, float x, float y)
{
    return rectContainsPoint(controlRect(control), x, y);
}

namespace
{

bool holdsCornerOf(const RectF& rect, const RectF& other)
{
    return rectContainsPoint(rect, other.left, other.top) || rectContainsPoint(rect, other.right, other.top) ||
           rectContainsPoint(rect, other.left, other.bottom) || rectContainsPoint(rect, other.right, other.bottom);
}

} // namespace

bool rectsShareCorner(const RectF& first, const RectF& second)
{
    // Both directions are needed: when a small rectangle lies inside a large one, only the large
    // one holds corners of the other.
    return holdsCornerOf(first, second) || holdsCornerOf(second, first);
}

bool rectsIntersect(const RectF& first, const RectF& second)
{
    // Strict comparisons keep neighbours apart: spans 0 to 10 and 10 to 20 fail on 10 < 10.
    return first.left < second.right && second.left < first.right && first.top < second.bottom &&
           second.top < first.bottom;
}

RectF rectsUnited(const RectF& first, const RectF& second)
{
    return RectF(std::min(first.left, second.left), std::min(first.top, second.top),
                 std::max(first.right, second.right), std::max(first.bottom, second.bottom));
}

bool instrumentsOverlap(const Engine::cControl* first, const Engine::cControl* second)
{
    return first && second && rectsIntersect(controlRect(*first), controlRect(*second));
}

bool rectOverlapsControl(const RectF& rect, const Engine::cControl* control)
{
    return control && rectsShareCorner(rect, controlRect(*control));
}

bool rectContainsControl(const RectF& rect, const Engine::cControl* control)
{
    if (!control)
        return false;
    const RectF inner = controlRect(*control);
    // Edges count as inside, so a control exactly as large as the rectangle still fits.
    return rectContainsPoint(rect, inner.left, inner.top) && rectContainsPoint(rect, inner.right, inner.top) &&
           rectContainsPoint(rect, inner.left, inner.bottom) && rectContainsPoint(rect, inner.right, inner.bottom);
}

bool vector2NotEqual(const Vector2& a, const Vector2& b)
{
    return a.x != b.x || a.y != b.y;
}

void normalizeVector2(Vector2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Leaving here avoids dividing by zero, which would fill the vector with infinities or NaN.
    // Otherwise (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length == 0.0f)
        return;
    const float inverse = 1.0f / length;
    v.x *= inverse;
    v.y *= inverse;
}

void setVector2Length(Vector2& v, float length)
{
    v.setLength(length);
}

std::string appendNumber(const std::string& text, int n)
{
    std::ostringstream out;
    out << text << n;
    return out.str();
}

std::wstring numberToWide(const std::string& prefix, int n)
{
    return narrowToWide(appendNumber(prefix, n));
}
