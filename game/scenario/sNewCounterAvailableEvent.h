#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: offers a market counter (0 to 5) for sale at a price.
// Saved after its base record: counter_index, price (int32 each).
struct sNewCounterAvailableEvent : sBaseEvent
{
    sNewCounterAvailableEvent() : sBaseEvent(kNewCounterAvailable) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t counter_index = 0;
    std::int32_t price = 0;
};
