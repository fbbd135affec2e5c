#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: sends a contract customer to the market, who asks for count units of a product
// at price each, waits wait_time for the player to accept and then gives complete_time to deliver.
// Saved after its base record: wait_time and complete_time (3 × u32 each), people_type,
// product_type, count, price (int32 each).
struct sAdditionalTaskAvailEvent : sBaseEvent
{
    sAdditionalTaskAvailEvent() : sBaseEvent(kAdditionalTaskAvail) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    sTimeOfDay wait_time;
    sTimeOfDay complete_time;
    std::int32_t people_type = -1;
    std::int32_t product_type = -1;
    std::int32_t count = 0;
    std::int32_t price = 0;
};
