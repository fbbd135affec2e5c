#pragma once

#include "platform/gpu/Device.h"

namespace Engine
{

class iResource;

// The part of a vertex shader that the renderer draws with. The shader resource implements it; a quad
// holds it as a counted reference of that resource.
class iDeviceShader
{
public:
    // The device program; 0 while the shader has none (unloaded). Read each time a quad is queued.
    virtual platform::gpu::ProgramId getDeviceProgram() const = 0;
    // The resource whose reference a quad holds (for its decRef).
    virtual iResource& getShaderResource() = 0;

protected:
    ~iDeviceShader() = default;
};

} // namespace Engine
