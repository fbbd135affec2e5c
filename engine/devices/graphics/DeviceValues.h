#pragma once

#include <cstring>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Matrix4.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// The engine's matrix as the device takes it (the same 16 floats, row by row).
inline platform::gpu::Mat4 toDevice(const Matrix4& matrix)
{
    platform::gpu::Mat4 out;
    std::memcpy(out.m, matrix.m, sizeof(out.m));
    return out;
}

// A colour as the device's four floats: red, green, blue, alpha.
inline void copyColor(const DXColor& color, float out[4])
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

} // namespace Engine
