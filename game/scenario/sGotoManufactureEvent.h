#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: opens the production area and the building shop.
struct sGotoManufactureEvent : sBaseEvent
{
    sGotoManufactureEvent() : sBaseEvent(kGotoManufacture) {}
    void execute() override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }
};
