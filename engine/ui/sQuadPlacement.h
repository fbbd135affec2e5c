#pragma once

#include <cmath>

#include "engine/devices/graphics/sQuad.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{

// Where a control's quad lies on the virtual screen: its centre, its size and its angle in degrees
// (positive turns counter-clockwise on screen). The control builds its quad's corners from it, and the
// draw pass keeps a copy per member, so that a quad that only moved or turned is placed again from this
// small record without a look at the control.
struct sQuadPlacement
{
    Vector2 position;
    Vector2 size{1.0f, 1.0f};
    float angle = 0.0f;

    // The corners' x and y (corner order of sQuad); the colours are left alone. Both callers go through
    // this one function, so that a quad placed again is the same to the last bit as one built anew.
    void placeCorners(sQuadCorner (&corner)[4]) const
    {
        constexpr float kDegreesToRadians = 0.017453292f;
        const float a = angle * kDegreesToRadians;
        // Most quads are not turned: the cosine of 0 is 1 and the sine of a zero is that zero (its sign
        // kept), so skipping the calls gives the same corners to the last bit.
        const bool turned = a != 0.0f;
        const float c = turned ? std::cos(a) : 1.0f;
        const float s = turned ? std::sin(a) : a;
        const float half_width = size.x / 2.0f;
        const float half_height = size.y / 2.0f;
        const Vector2 offsets[4] = {{-half_width, -half_height},
                                    {half_width, -half_height},
                                    {-half_width, half_height},
                                    {half_width, half_height}};
        for (int i = 0; i < 4; ++i)
        {
            const Vector2& d = offsets[i];
            corner[i].x = d.x * c + d.y * s + position.x;
            corner[i].y = -d.x * s + d.y * c + position.y;
        }
    }
};

} // namespace Engine
