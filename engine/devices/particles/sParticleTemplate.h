#pragma once

#include <string>

#include "engine/kernel/DXColor.h"

namespace Engine
{

// One emitter of an effect file (the Emitter element; data/README.md describes the format). Values are
// in the effect's own units (virtual-screen units at scale 1), seconds and degrees, already checked
// against their limits.
struct sParticleTemplate
{
    std::string name;
    // Picture file of the particles; empty: the built-in soft dot.
    std::string texture;
    unsigned maxParticles = 256;
    float rate = 20.0f; // particles per second
    float lifeMin = 1.0f;
    float lifeMax = 1.0f;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float direction = -90.0f; // 0 right, 90 down, -90 up
    float spread = 30.0f;     // whole width of the cone of directions
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    float sizeStart = 16.0f;
    float sizeEnd = 16.0f;
    DXColor colorStart{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    int sourceBlend = 4; // ParticleBlend codes
    int destBlend = 5;
};

} // namespace Engine
