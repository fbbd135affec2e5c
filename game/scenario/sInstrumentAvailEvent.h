#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: opens the tool shop.
struct sInstrumentAvailEvent : sBaseEvent
{
    sInstrumentAvailEvent() : sBaseEvent(kInstrumentAvail) {}
    void execute() override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }
};
