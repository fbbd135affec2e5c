#include "engine/devices/graphics/FrameChange.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

std::optional<platform::gpu::PixelRect> changedArea(const std::vector<sQuadFootprint>& shown,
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

    float left = std::numeric_limits<float>::max(), top = left;
    float right = std::numeric_limits<float>::lowest(), bottom = right;
    bool any = false;
    for (const auto* list : {&shown, &next})
        for (std::size_t i = same_start; i < list->size() - same_end; ++i)
        {
            const sQuadFootprint& quad = (*list)[i];
            // NaN corners (a broken quad) make the whole buffer changed.
            if (!(quad.left <= quad.right) || !(quad.top <= quad.bottom))
                return std::nullopt;
            left = std::min(left, quad.left);
            top = std::min(top, quad.top);
            right = std::max(right, quad.right);
            bottom = std::max(bottom, quad.bottom);
            any = true;
        }
    if (!any)
        return std::nullopt;
    // Whole pixels that the boxes touch, with one more on each side for the rasteriser's rounding.
    const auto clampX = [width](float x) { return static_cast<int>(std::clamp(x, 0.0f, float(width))); };
    const auto clampY = [height](float y) { return static_cast<int>(std::clamp(y, 0.0f, float(height))); };
    platform::gpu::PixelRect area;
    area.x = clampX(std::floor(left) - 1.0f);
    area.y = clampY(std::floor(top) - 1.0f);
    area.width = clampX(std::ceil(right) + 2.0f) - area.x;
    area.height = clampY(std::ceil(bottom) + 2.0f) - area.y;
    if (area.width <= 0 || area.height <= 0)
        area = {0, 0, 0, 0};
    if (area == platform::gpu::PixelRect{0, 0, width, height})
        return std::nullopt;
    return area;
}

} // namespace Engine
