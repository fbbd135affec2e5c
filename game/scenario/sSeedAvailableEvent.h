#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: opens the seed shop.
struct sSeedAvailableEvent : sBaseEvent
{
    sSeedAvailableEvent() : sBaseEvent(kSeedAvailable) {}
    void execute() override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }
};
