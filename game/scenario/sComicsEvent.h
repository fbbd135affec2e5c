#pragma once

#include "game/scenario/sBaseEvent.h"

// A scenario event that names a comic and changes nothing when it fires.
// Saved after its base record: comics_index (int32).
struct sComicsEvent : sBaseEvent
{
    sComicsEvent() : sBaseEvent(kComics) {}

    void loadData(const Engine::iXML& data) override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t comics_index = -1;
};
