#pragma once

#include <cstdint>
#include <vector>

namespace Engine
{
class cPicture;
class cProgressFloat;
} // namespace Engine

// One queue slot of a counter: the product its waiting customers want, shown by its icon on a back
// picture, and one patience gauge per waiting customer in arrival order (a gauge's user data is the
// customer's view). The widgets are children of the counter.
struct sDesireSlot
{
    Engine::cPicture* back = nullptr;
    Engine::cPicture* product_picture = nullptr;
    std::int32_t waiting = 0;
    // -1 while the slot is free.
    std::int32_t product = -1;
    // Hidden; every gauge is a copy of it.
    Engine::cProgressFloat* gauge_prototype = nullptr;
    std::vector<Engine::cProgressFloat*> gauges;
};
