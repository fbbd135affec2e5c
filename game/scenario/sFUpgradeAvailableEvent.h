#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: unlocks a level of a farm building (depot_type 0 the warehouse, 1 the water source).
// Saved after its base record: depot_type, upgrade (int32 each).
struct sFUpgradeAvailableEvent : sBaseEvent
{
    sFUpgradeAvailableEvent() : sBaseEvent(kFUpgradeAvailable) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t depot_type = -1;
    std::int32_t upgrade = 0;
};
