#pragma once

#include <vector>

#include "engine/kernel/DXColor.h"
#include "platform/gpu/Device.h"

namespace Engine
{

class iConstants;

// The lights a lit mesh is drawn with: an ambient colour and up to platform::gpu::kMaxLights lights.
struct sLightTable
{
    DXColor ambient{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<platform::gpu::Light> lights;
};

// The light tables of the constants: section "lightConfig" key "count" tables, each in the section
// "lights<n>" with "count" lights, "ambient" and per light "light_<i>_<field>" (type, diffuse, specular,
// ambient, position, direction, range, falloff, attenuation0..2, theta, phi); absent keys leave 0. The
// direction is turned into screen orientation (y downwards) and normalised. Counts beyond what the device
// lights at once are cut to it. No constants: no tables.
std::vector<sLightTable> readLightTables(iConstants* constants);

} // namespace Engine
