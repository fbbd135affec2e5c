#pragma once

#include <cstdint>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Matrix4.h"

namespace Engine
{

class cAnimation;
class iDeviceTexture;
class iMesh;

// The surface a lit mesh reflects with.
struct sMaterial
{
    DXColor diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor ambient{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor specular{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor emissive{1.0f, 1.0f, 1.0f, 1.0f};
    float power = 7.0f;
};

// One mesh to draw (iGraphics::drawModel). The renderer reads it when the frame ends, so it must stay
// valid until then.
struct sMeshDrawRecord
{
    iMesh* mesh = nullptr;
    // Skinning: the animation is evaluated at time for the mesh's bones (a mesh without bones is drawn
    // unskinned).
    cAnimation* animation = nullptr;
    iDeviceTexture* texture = nullptr;
    float time = 0.0f;
    // The model's placement in virtual-screen units.
    Matrix4 world = Matrix4::identity();
    sMaterial material;
    // Light the mesh with the light table of that index (an index beyond the tables draws it unlit).
    std::uint8_t lighting = 0;
    unsigned lightTable = 0;
    // The bone matrices of the animation being blended out, and its weight (0: no blending).
    std::vector<Matrix4> previousPose;
    float previousPoseWeight = 0.0f;
};

} // namespace Engine
