#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cButtonPrototype.h"

namespace test
{

// A point of the control that a press reaches: its middle, or failing that the first point of its
// picture the hit test takes.
inline Vector2 hitPoint(const Engine::cButtonPrototype& control)
{
    const Vector2 centre = control.getPosition();
    if (control.hitTest(centre))
        return centre;
    const Vector2 half = control.getSize() / 2.0f;
    for (float y = -half.y; y <= half.y; y += 2.0f)
        for (float x = -half.x; x <= half.x; x += 2.0f)
            if (control.hitTest(centre + Vector2(x, y)))
                return centre + Vector2(x, y);
    return centre;
}

} // namespace test
