#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event: changes the money by its value (never below 0).
// Saved after its base record: value (int32 each).
struct sMoneyChangeEvent : sBaseEvent
{
    sMoneyChangeEvent() : sBaseEvent(kMoneyChange) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t value = 0;
};
