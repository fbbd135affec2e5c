#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: opens the luxury shop with every luxury item up to level 3.
struct sLuxuryEvent : sBaseEvent
{
    sLuxuryEvent() : sBaseEvent(kLuxury) {}

    void execute() override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }
};
