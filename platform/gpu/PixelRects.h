#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpu/Device.h"

namespace platform::gpu
{

// Small geometry of pixel rectangles, for the parts of a frame that changed.

inline bool isEmptyRect(const PixelRect& r)
{
    return r.width <= 0 || r.height <= 0;
}

inline std::int64_t areaOf(const PixelRect& r)
{
    return isEmptyRect(r) ? 0 : std::int64_t(r.width) * r.height;
}

inline bool overlaps(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline bool contains(const PixelRect& outer, const PixelRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The smallest rectangle around both.
inline PixelRect unite(const PixelRect& a, const PixelRect& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// The smallest rectangle around all of them (empty for none).
inline PixelRect boundsOf(const std::vector<PixelRect>& rects)
{
    if (rects.empty())
        return {};
    PixelRect bounds = rects.front();
    for (const PixelRect& r : rects)
        bounds = unite(bounds, r);
    return bounds;
}

// The pixels both hold (empty when they do not overlap).
inline PixelRect intersectionOf(const PixelRect& a, const PixelRect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// Pixels of the rectangle around both that neither holds.
inline std::int64_t wasteOfUniting(const PixelRect& a, const PixelRect& b)
{
    return areaOf(unite(a, b)) - areaOf(a) - areaOf(b) + areaOf(intersectionOf(a, b));
}

// Writes the parts of `from` that lie outside `cut` into `pieces` (room for four) and returns how many:
// the bands above and below the cut across the whole width, then the parts left and right of it between
// them. None overlaps another; together they hold every pixel of `from` that `cut` does not.
inline int cutAway(const PixelRect& from, const PixelRect& cut, PixelRect* pieces)
{
    const int from_right = from.x + from.width, from_bottom = from.y + from.height;
    const int cut_right = cut.x + cut.width, cut_bottom = cut.y + cut.height;
    if (!overlaps(from, cut))
    {
        pieces[0] = from;
        return 1;
    }
    int count = 0;
    const int top = std::max(from.y, cut.y), bottom = std::min(from_bottom, cut_bottom);
    if (cut.y > from.y)
        pieces[count++] = {from.x, from.y, from.width, cut.y - from.y};
    if (cut_bottom < from_bottom)
        pieces[count++] = {from.x, cut_bottom, from.width, from_bottom - cut_bottom};
    if (cut.x > from.x)
        pieces[count++] = {from.x, top, cut.x - from.x, bottom - top};
    if (cut_right < from_right)
        pieces[count++] = {cut_right, top, from_right - cut_right, bottom - top};
    return count;
}

// Folds the rectangles into ones that do not overlap, so that a drawing pass per rectangle never draws a
// pixel twice, and that hold every pixel the given ones held. A pass costs about allowed_waste pixels: two
// rectangles, overlapping or not, are folded into the one around them where that adds at most
// allowed_waste pixels that neither held; where it adds more, the one overlapping a larger one is cut into
// its (at most four) parts outside it, which then fold like any other. While there are more than
// max_count, the two whose rectangle wastes the least are folded. The work stays bounded: past four times
// max_count rectangles apart, they become the one rectangle around them all, and past eight times
// max_count pieces cut, overlapping ones fold whatever that wastes. Empty rectangles are dropped; the
// folded ones come top to bottom, left to right.
void foldRects(std::vector<PixelRect>& rects, std::size_t max_count, std::int64_t allowed_waste);

} // namespace platform::gpu
