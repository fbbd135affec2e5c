/*
 * Gives back a quad's counted shader reference; a repeated call finds null and does nothing.
 */
#include "engine/devices/graphics/sQuad.h"

#include "engine/devices/graphics/iDeviceShader.h"
#include "engine/kernel/iResource.h"

namespace Engine
{

void sQuad::releaseTexture()
{
    if (shader)
        shader->getShaderResource().decRef();
    shader = nullptr;
}

} // namespace Engine
