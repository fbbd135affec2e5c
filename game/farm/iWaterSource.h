#pragma once

#include "engine/kernel/cSingleton.h"

// What the game asks of the farm's water source. The water source implements it; while it does not
// exist (iWaterSource::getInstance() is null) it counts as not upgraded.
class iWaterSource : public Engine::cSingleton<iWaterSource>
{
public:
    virtual ~iWaterSource() = default;

    // Whether the water source stands at the last level of its upgrades.
    virtual bool isMaxLevel() const = 0;

protected:
    iWaterSource() = default;
};
