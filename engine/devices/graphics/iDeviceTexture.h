#pragma once

#include <cstdint>

#include "platform/gpu/Device.h"

namespace Engine
{

// The part of a texture that the renderer draws with: the device texture and how much of it the image
// covers (a texture padded to a larger surface has extents below 1). The texture resource implements it.
class iDeviceTexture
{
public:
    // 0 while the texture has no device texture (unloaded, or an empty text).
    virtual platform::gpu::TextureId getDeviceTexture() const = 0;
    // Image width / surface width, image height / surface height.
    virtual float getUExtent() const = 0;
    virtual float getVExtent() const = 0;

    // Goes up whenever a device texture that quads may have been drawn with goes away or changes its
    // extents, so that quads kept with a texture's handle and extents in their vertices are built again.
    static std::uint64_t deviceGeneration() { return s_device_generation; }

protected:
    ~iDeviceTexture() = default;
    static void noteDeviceChange() { ++s_device_generation; }

private:
    static inline std::uint64_t s_device_generation = 0;
};

} // namespace Engine
