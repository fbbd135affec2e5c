#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gpu
{

// Whether every pixel of an RGBA8 rectangle (rows pitch bytes apart) has alpha 255. A texture made only
// of such pixels draws the same with or without blending, wherever it is sampled.
inline bool allPixelsOpaque(const std::uint8_t* rgba, int width, int height, int pitch)
{
    if (!rgba || width <= 0 || height <= 0)
        return false;
    for (int row = 0; row < height; ++row)
    {
        const std::uint8_t* pixel = rgba + std::size_t(row) * pitch;
        std::uint8_t lowest = 255;
        for (int x = 0; x < width; ++x)
            lowest &= pixel[std::size_t(x) * 4 + 3];
        if (lowest != 255)
            return false;
    }
    return true;
}

// Whether a texture is still wholly opaque after a rectangle of it was replaced: the new pixels must be
// opaque, and the rest must have been (unless the rectangle covers the whole texture).
inline bool opaqueAfterUpdate(bool was_opaque, bool covers_whole, bool new_pixels_opaque)
{
    return new_pixels_opaque && (was_opaque || covers_whole);
}

} // namespace platform::gpu
