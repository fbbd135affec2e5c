#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/kernel/Matrix4.h"

namespace Engine::ByteReading
{

// Little-endian reads from bytes whose length the caller has checked (mesh, animation and font files).
inline std::uint16_t u16At(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

inline std::uint32_t u32At(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline float f32At(const std::uint8_t* p)
{
    const std::uint32_t bits = u32At(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 16 floats, row by row.
inline Matrix4 matrixAt(const std::uint8_t* p)
{
    Matrix4 out;
    for (int i = 0; i < 16; ++i)
        out.m[i / 4][i % 4] = f32At(p + 4 * i);
    return out;
}

// True when count bytes from offset lie inside size bytes (computed without wrapping).
inline bool fits(std::size_t size, std::uint64_t offset, std::uint64_t count)
{
    return offset <= size && count <= size - offset;
}

} // namespace Engine::ByteReading
