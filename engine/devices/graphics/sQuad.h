#pragma once

#include <cstdint>
#include <vector>

namespace Engine
{

class iDeviceShader;

// One record of constants handed to a quad's vertex shader: four floats per register.
struct sShaderConstant
{
    unsigned reg = 0;
    const float* data = nullptr;
    unsigned count = 0;
};

// One corner of a sprite quad: position in virtual-screen units, colour 0xAARRGGBB.
struct sQuadCorner
{
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t color = 0xFFFFFFFF;
};

// One sprite quad for the renderer's batcher.
//
// Corners: 0 top left (s, t) = (0, 0), 1 top right (1, 0), 2 bottom left (0, 1), 3 bottom right (1, 1);
// the quad is bilinear between them, so any four points make a quad (rotated, sheared, ...).
// The texture rectangle gives the texture coordinates of corner 0 (u0, v0) and corner 3 (u1, v1) in
// units of the image. The shader and the constant list must stay valid until the frame ends.
struct sQuad
{
    sQuadCorner corner[4];
    // Cells per side; 0 counts as 1.
    unsigned subdivisions = 1;
    // A counted reference to the shader resource, or none.
    iDeviceShader* shader = nullptr;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
    // Constants for the shader, or none; batches compare the list by identity.
    const std::vector<sShaderConstant>* constants = nullptr;

    // Releases the shader reference and clears it (the only resource a quad holds).
    void releaseTexture();
};

} // namespace Engine
