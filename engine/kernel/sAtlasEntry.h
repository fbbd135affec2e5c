#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"

namespace Engine
{

// Where a named picture lies inside an atlas texture.
struct sAtlasEntry
{
    // The atlas number: the position of the atlas in the atlas list, from 0.
    std::int32_t atlas = 0;
    // Top-left corner and size in the atlas texture, in pixels.
    Vector2 position;
    Vector2 size;
};

} // namespace Engine
