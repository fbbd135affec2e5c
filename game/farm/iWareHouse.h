#pragma once

#include <cstdint>

#include "engine/kernel/cSingleton.h"

// What the game asks of the farm's warehouse: its capacity, and taking products out of store. The
// warehouse implements it; while it does not exist (iWareHouse::getInstance() is null) there is no
// room for products.
class iWareHouse : public Engine::cSingleton<iWareHouse>
{
public:
    virtual ~iWareHouse() = default;

    // Units the warehouse holds at its current level.
    virtual std::int32_t getCapacity() = 0;
    // Takes count units of the product out of store.
    virtual void takeProducts(std::int32_t product, std::int32_t count) = 0;
    // Whether the warehouse stands at the last level of its upgrades.
    virtual bool isMaxLevel() const { return false; }
    // Seconds the warehouse's opening takes: the farmer bringing a harvest is let through when he
    // arrives within them.
    virtual float getPlayGetAnimationTime() const { return 0.0f; }

protected:
    iWareHouse() = default;
};
