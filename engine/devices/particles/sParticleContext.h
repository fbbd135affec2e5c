#pragma once

#include <cstdint>

#include "engine/devices/particles/iParticleLibrary.h"

namespace Engine
{

class iParticleDevice;

// What a particle library shares with its files and emitters; they keep it alive, so an emitter that
// outlives its library only stops drawing.
struct sParticleContext
{
    iParticleDevice* device = nullptr; // null: nothing is drawn or made on a device
    unsigned maxQuads = 0;
    std::uint32_t nextSeed = 1; // the seed of the next emitter
    iParticleLibrary::PictureReader pictureReader;
};

} // namespace Engine
