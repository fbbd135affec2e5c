#pragma once

#include "engine/kernel/iTime.h"

// Seconds the current frame covers; 0 before the engine's clock exists.
inline float frameTime()
{
    const Engine::iTime* clock = Engine::iTime::getInstance();
    return clock ? clock->getDelta() : 0.0f;
}
