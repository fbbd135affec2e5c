#pragma once

#include <cstdint>

namespace Engine
{

class iParticleEmitter;

// What the renderer needs to draw a particle effect (kept in the effect control; read by the renderer
// until the end of the frame in which it was queued).
struct sPyroDrawRecord
{
    // The effect's position in virtual units (z is 0).
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Added to the position when drawn (0 unless the owner sets it).
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // Depth of the emitter's position when drawn.
    float depth = 0.0f;
    float scale = 1.0f;
    // Seconds simulated since the effect started.
    float time = 0.0f;
    // Set when the position, offset or scale changed: the renderer places the emitter again.
    std::uint8_t changed = 1;
    // The renderer's layout count when the emitter was last placed.
    std::uint32_t layout = 0;
    iParticleEmitter* emitter = nullptr;
};

} // namespace Engine
