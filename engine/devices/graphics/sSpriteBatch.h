#pragma once

#include <cstdint>
#include <vector>

#include "engine/devices/graphics/sQuad.h"
#include "platform/gpu/Device.h"

namespace Engine
{

struct sMeshDrawRecord;
struct sPyroDrawRecord;

// A run of quads drawn with one call (or one model, or one particle effect): where its vertices and
// indices lie in the sprite buffers and what it is drawn with.
struct sSpriteBatch
{
    platform::gpu::TextureId texture = 0;
    unsigned firstIndex = 0;
    unsigned triangles = 0;
    unsigned vertexCount = 0;
    unsigned flags = 0;
    unsigned firstVertex = 0;
    std::uint8_t alphaRef = 0;
    platform::gpu::ProgramId shader = 0;
    const std::vector<sShaderConstant>* constants = nullptr;
    sMeshDrawRecord* model = nullptr;
    sPyroDrawRecord* particles = nullptr;
    // Every corner of its quads is opaque white.
    bool whiteCorners = true;

    // Holds quads, a model or a particle effect.
    bool holdsAnything() const { return triangles > 0 || model || particles; }
};

} // namespace Engine
