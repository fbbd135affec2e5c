#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: sets the highest counter stage the player may buy.
// Saved after its base record: upgrade (int32 each).
struct sCUpgradeAvailableEvent : sBaseEvent
{
    sCUpgradeAvailableEvent() : sBaseEvent(kCUpgradeAvailable) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t upgrade = 0;
};
