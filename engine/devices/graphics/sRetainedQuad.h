#pragma once

#include <cstdint>

#include "engine/devices/graphics/sQuad.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// A plain quad as the sprite batcher wrote it into the vertex buffer: its four finished vertices (placed
// on the back buffer, texture extents applied) and what its batch is told apart by. Whoever draws the
// same quad frame after frame keeps one, so that an unchanged quad is queued again by a copy instead of
// being built and placed again (iGraphics::drawQuadKept, iGraphics::drawRetainedQuad).
// Two whole cache lines, so that queueing a kept quad again reads no third one.
struct alignas(64) sRetainedQuad
{
    platform::gpu::SpriteVertex vertices[4];
    platform::gpu::TextureId texture = 0;
    // The quad's own picture, whose opacity it takes: `texture` may be a shared page holding it.
    platform::gpu::TextureId picture = 0;
    unsigned flags = 0;
    std::uint8_t alphaRef = 0;
    // The renderer's state the vertices were made for (screen placement, device textures); 0 while the
    // record holds nothing that can be queued again.
    std::uint64_t stamp = 0;
    // The quad's share of the frame digest that tells a still frame (kept while the renderer digests).
    std::uint64_t digest = 0;
};

static_assert(sizeof(sRetainedQuad) == 128, "two cache lines");

// One kept quad of a run queued again in one call: where its corners moved to (their x and y), or null
// while it stands where it was kept.
struct sRetainedDraw
{
    sRetainedQuad* kept = nullptr;
    const sQuadCorner (*movedTo)[4] = nullptr;
};

} // namespace Engine
