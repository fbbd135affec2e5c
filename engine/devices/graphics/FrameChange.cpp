#include "engine/devices/graphics/FrameChange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/gpu/PixelRects.h"

namespace Engine
{

sQuadFootprint footprintOf(const platform::gpu::SpriteVertex* vertices, unsigned count, std::uint64_t digest)
{
    sQuadFootprint footprint;
    footprint.digest = digest;
    footprint.left = footprint.top = std::numeric_limits<float>::max();
    footprint.right = footprint.bottom = std::numeric_limits<float>::lowest();
    for (unsigned i = 0; i < count; ++i)
    {
        footprint.left = std::min(footprint.left, vertices[i].x);
        footprint.top = std::min(footprint.top, vertices[i].y);
        footprint.right = std::max(footprint.right, vertices[i].x);
        footprint.bottom = std::max(footprint.bottom, vertices[i].y);
    }
    return footprint;
}

namespace
{

using platform::gpu::PixelRect;

// Rectangles closer than this many pixels of waste are drawn as one: a drawing pass costs about that.
// With small pictures on shared pages a frame holds a few batches, so a pass is a few draws.
constexpr std::int64_t kFoldWaste = 1024;
// More changed quads than this are taken as one rectangle around them all.
constexpr std::size_t kMostQuadsApart = 256;


bool isBroken(const sQuadFootprint& quad)
{
    return !(quad.left <= quad.right) || !(quad.top <= quad.bottom);
}

} // namespace

PixelRect pixelsOf(const sQuadFootprint& quad, int width, int height)
{
    const auto clampX = [width](float x) { return static_cast<int>(std::clamp(x, 0.0f, float(width))); };
    const auto clampY = [height](float y) { return static_cast<int>(std::clamp(y, 0.0f, float(height))); };
    PixelRect area;
    area.x = clampX(std::floor(quad.left));
    area.y = clampY(std::floor(quad.top));
    area.width = clampX(std::ceil(quad.right) + 1.0f) - area.x;
    area.height = clampY(std::ceil(quad.bottom) + 1.0f) - area.y;
    return area;
}

bool touches(const sQuadFootprint& quad, const PixelRect& rect)
{
    return quad.left < float(rect.x + rect.width) && quad.right + 1.0f > float(rect.x) &&
           quad.top < float(rect.y + rect.height) && quad.bottom + 1.0f > float(rect.y);
}

bool coversOpaquely(const sQuadFootprint& quad, const PixelRect& rect)
{
    return quad.opaqueBox && quad.left <= float(rect.x) && quad.top <= float(rect.y) &&
           quad.right >= float(rect.x + rect.width) && quad.bottom >= float(rect.y + rect.height);
}

bool isUprightBox(const platform::gpu::SpriteVertex* vertices, unsigned count)
{
    if (count != 4)
        return false;
    const sQuadFootprint box = footprintOf(vertices, count, 0);
    for (unsigned i = 0; i < count; ++i)
        if ((vertices[i].x != box.left && vertices[i].x != box.right) ||
            (vertices[i].y != box.top && vertices[i].y != box.bottom))
            return false;
    return box.left < box.right && box.top < box.bottom;
}

std::optional<std::vector<PixelRect>> changedAreas(const std::vector<sQuadFootprint>& shown,
                                                   const std::vector<sQuadFootprint>& next, int width,
                                                   int height)
{
    const std::size_t shorter = std::min(shown.size(), next.size());
    std::size_t same_start = 0;
    while (same_start < shorter && shown[same_start].digest == next[same_start].digest)
        ++same_start;
    std::size_t same_end = 0;
    while (same_end < shorter - same_start &&
           shown[shown.size() - 1 - same_end].digest == next[next.size() - 1 - same_end].digest)
        ++same_end;
    const std::size_t shown_end = shown.size() - same_end;
    const std::size_t next_end = next.size() - same_end;
    if (same_start == shown_end && same_start == next_end)
        return std::nullopt;

    // The middles' quads that stand in both frames, matched by digest: a quad drawn again with the
    // same look in the same place and in the same order to the others leaves its pixels as they were.
    std::vector<std::pair<std::uint64_t, std::size_t>> shown_by_digest;
    shown_by_digest.reserve(shown_end - same_start);
    for (std::size_t i = same_start; i < shown_end; ++i)
        shown_by_digest.emplace_back(shown[i].digest, i);
    std::sort(shown_by_digest.begin(), shown_by_digest.end());
    std::vector<bool> shown_kept(shown.size(), false);
    std::vector<const sQuadFootprint*> changed;
    std::size_t latest_kept = 0;
    for (std::size_t i = same_start; i < next_end; ++i)
    {
        auto match = std::lower_bound(shown_by_digest.begin(), shown_by_digest.end(),
                                      std::make_pair(next[i].digest, std::size_t(0)));
        while (match != shown_by_digest.end() && match->first == next[i].digest && shown_kept[match->second])
            ++match;
        const bool found = match != shown_by_digest.end() && match->first == next[i].digest;
        // A quad now drawn before one it was drawn after has changed places with it: where they
        // overlap, which lies inside this quad, the pixels may differ.
        if (found && match->second >= latest_kept)
        {
            shown_kept[match->second] = true;
            latest_kept = match->second;
            continue;
        }
        if (found)
            shown_kept[match->second] = true;
        changed.push_back(&next[i]);
    }
    for (std::size_t i = same_start; i < shown_end; ++i)
        if (!shown_kept[i])
            changed.push_back(&shown[i]);

    std::vector<PixelRect> areas;
    areas.reserve(changed.size());
    for (const sQuadFootprint* quad : changed)
    {
        // NaN corners (a broken quad) make the whole buffer changed.
        if (isBroken(*quad))
            return std::nullopt;
        const PixelRect area = pixelsOf(*quad, width, height);
        if (!platform::gpu::isEmptyRect(area))
            areas.push_back(area);
    }
    if (areas.size() > kMostQuadsApart)
        areas.assign(1, platform::gpu::boundsOf(areas));
    platform::gpu::foldRects(areas, kMaxChangedAreas, kFoldWaste);
    if (areas.size() == 1 && areas.front() == PixelRect{0, 0, width, height})
        return std::nullopt;
    return areas;
}

} // namespace Engine
