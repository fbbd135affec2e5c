#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gpu/Device.h"

namespace Engine
{

// Where one queued quad lands on the back buffer (the box around its vertices, in pixels) and its
// share of the frame digest, which tells it apart from any other quad.
struct sQuadFootprint
{
    std::uint64_t digest = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

sQuadFootprint footprintOf(const platform::gpu::SpriteVertex* vertices, unsigned count, std::uint64_t digest);

// The part of a back buffer of the given size that must be drawn again to turn the shown frame into
// the next one, both given as their quads in draw order: the boxes of the quads between the longest
// common start and the longest common end of the two lists, widened by a pixel for rounding. Pixels
// outside it are covered by the same quads in the same order in both frames. None when the lists are
// equal or the area is the whole buffer.
std::optional<platform::gpu::PixelRect> changedArea(const std::vector<sQuadFootprint>& shown,
                                                    const std::vector<sQuadFootprint>& next, int width,
                                                    int height);

} // namespace Engine
