#pragma once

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

protected:
    ~iDeviceTexture() = default;
};

} // namespace Engine
