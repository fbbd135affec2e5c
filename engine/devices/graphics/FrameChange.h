#pragma once

#include <cstddef>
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
    // Where the quad's vertices and indices lie in the frame's buffers.
    unsigned firstVertex = 0;
    unsigned vertexCount = 0;
    unsigned firstIndex = 0;
    unsigned indexCount = 0;
    // An upright rectangle drawn without blending, alpha test, stencil or a program of its own: it
    // sets every pixel of its box whatever lay under it.
    bool opaqueBox = false;
};

sQuadFootprint footprintOf(const platform::gpu::SpriteVertex* vertices, unsigned count, std::uint64_t digest);

// Whole pixels that the box touches, within a buffer of the size (empty when it lies outside). A
// triangle covers the pixels whose centres lie inside it, and pixel centres lie on whole coordinates:
// those of a box from 10.3 to 20.7 are 11 to 20. Even snapped to the rasteriser's sub-pixel grid its
// pixels lie within floor(left) to ceil(right); the one more pixel on the right and at the bottom holds
// the edges the wireframe view draws as lines.
platform::gpu::PixelRect pixelsOf(const sQuadFootprint& quad, int width, int height);

// Whether the quad can touch a pixel of the rectangle (its pixels as pixelsOf gives them).
bool touches(const sQuadFootprint& quad, const platform::gpu::PixelRect& rect);

// Whether the quad sets every pixel of the rectangle whatever lay under it: an opaque box around it
// (pixel centres on whole coordinates, so a box from 0 to 800 holds pixels 0 to 799).
bool coversOpaquely(const sQuadFootprint& quad, const platform::gpu::PixelRect& rect);

// Whether the corners make an upright rectangle (each x and each y shared by two of them).
bool isUprightBox(const platform::gpu::SpriteVertex* vertices, unsigned count);

// At most this many rectangles make a frame's changed area; nearer ones are drawn as one.
constexpr std::size_t kMaxChangedAreas = 16;

// The parts of a back buffer of the given size that must be drawn again to turn the shown frame into
// the next one, both given as their quads in draw order: the boxes of the quads that are in one frame
// and not in the other (a quad is in both when the same look stands at the same place, in the same
// order to the other quads), as pixelsOf gives their pixels, and folded into a few rectangles that do
// not overlap. Pixels outside them are covered by the same quads in the same order in both frames.
// An empty list when only pixels off the buffer changed; none when the whole buffer must be drawn (the
// lists are equal, a quad is broken, or the change covers it all).
std::optional<std::vector<platform::gpu::PixelRect>> changedAreas(const std::vector<sQuadFootprint>& shown,
                                                                  const std::vector<sQuadFootprint>& next,
                                                                  int width, int height);

} // namespace Engine
