#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"

// A waypoint of the market's path graph, as the customers use it.
struct sWayPoint
{
    Vector2 pos;
    // The counter (0 to 5) whose queue point this is; any other value for other points.
    std::int32_t counter = -1;
    // Customers enter and leave the market here.
    bool spawn = false;
};
