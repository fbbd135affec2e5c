#pragma once

#include <cstdint>
#include <vector>

#include "engine/kernel/Vector2.h"

// A waypoint of the market's path graph: customers walk from waypoint to waypoint, appear and leave at
// spawn points, loiter at inner points, queue at a counter's point and stand at contract places.
struct sWayPoint
{
    Vector2 pos;
    // The counter (0 to 5) whose queue point this is; any other value for other points.
    std::int32_t counter = -1;
    // The waypoints a customer may come from to reach this one, in file order.
    std::vector<std::int32_t> near;
    // Customers enter and leave the market here.
    bool spawn = false;
    // A task customer stands here while his offer or contract runs.
    bool kontract = false;
    // Customers aim at a random point within this distance of pos.
    float radius = 0.0f;
    // Not 0: customers loiter here.
    std::int32_t inner = 0;
    // A task customer holds this contract place.
    bool taken = false;

    // Scratch of the last path search: breadth-first layer (-1 unlabelled), the cost of the chosen
    // predecessor edge and that predecessor (-1 none; the start is its own).
    std::int32_t level = -1;
    float cost = 0.0f;
    std::int32_t predecessor = -1;
};
