#pragma once

#include "engine/kernel/Vector2.h"

// The burst of comets that greets an earned award at its picture. It joins with the flying effects;
// until then launching it shows nothing.
class cAwardEffect
{
public:
    // Starts a burst at the point (virtual screen units). The burst ends by itself.
    static void launch(const Vector2& at);
};
