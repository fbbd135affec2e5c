#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: offers a production place (0 to 9) for sale at a price.
// Saved after its base record: place_index, price (int32 each).
struct sNewPPlaceAvailableEvent : sBaseEvent
{
    sNewPPlaceAvailableEvent() : sBaseEvent(kNewPPlaceAvailable) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t place_index = 0;
    std::int32_t price = 0;
};
