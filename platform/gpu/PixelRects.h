#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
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

// Folds the (non-empty) rectangles so that none overlaps another: a drawing pass per rectangle then
// never draws a pixel twice. Two rectangles are also folded into the one around them where that adds
// at most allowed_waste pixels that neither covered, and, while there are more than max_count, the two
// that waste the least (past four times that many, they become the one rectangle around them all).
// The folded list covers every pixel the given one covered.
inline void foldRects(std::vector<PixelRect>& rects, std::size_t max_count, std::int64_t allowed_waste)
{
    // Pixels of the union that neither covers; overlapping pairs always fold.
    const auto waste = [](const PixelRect& a, const PixelRect& b) {
        return overlaps(a, b) ? std::int64_t(-1) : areaOf(unite(a, b)) - areaOf(a) - areaOf(b);
    };
    std::vector<PixelRect> folded;
    folded.reserve(rects.size());
    // A rectangle takes in every kept one close enough; grown, it looks at all of them again.
    const auto keep = [&](PixelRect rect) {
        for (std::size_t i = 0; i < folded.size();)
        {
            if (waste(folded[i], rect) <= allowed_waste)
            {
                rect = unite(rect, folded[i]);
                folded[i] = folded.back();
                folded.pop_back();
                i = 0;
            }
            else
            {
                ++i;
            }
        }
        folded.push_back(rect);
    };
    for (const PixelRect& rect : rects)
        keep(rect);
    // Folding pair by pair costs the cube of the count: many rectangles apart become the one around them.
    if (folded.size() > 4 * std::max<std::size_t>(max_count, 1))
        folded.assign(1, boundsOf(folded));
    while (folded.size() > max_count && folded.size() > 1)
    {
        std::size_t best_i = 0, best_j = 1;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < folded.size(); ++i)
            for (std::size_t j = i + 1; j < folded.size(); ++j)
                if (const std::int64_t w = waste(folded[i], folded[j]); w < best)
                {
                    best = w;
                    best_i = i;
                    best_j = j;
                }
        const PixelRect merged = unite(folded[best_i], folded[best_j]);
        // The later index goes first, so that the earlier one still names its rectangle.
        folded[best_j] = folded.back();
        folded.pop_back();
        folded[best_i] = folded.back();
        folded.pop_back();
        keep(merged);
    }
    rects.swap(folded);
}

} // namespace platform::gpu
