#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "game/scenario/sBaseEvent.h"

// A scenario event: the tutorial shows a comics tooltip with a text and a smiley.
// Saved after its base record (no saved game holds one, as levels never nest it): smiley (int32),
// image position and personage offset (2 × float32 each), the text (u32 count of UTF-16 units and
// the units).
struct sTooltipEvent : sBaseEvent
{
    sTooltipEvent() : sBaseEvent(kTooltip) {}

    void loadData(const Engine::iXML& data) override;
    void execute() override;
    void read(cSaveReader& in) override;
    void write(cSaveWriter& out) const override;
    std::unique_ptr<sBaseEvent> clone() const override { return clonePlainEvent(*this); }

    std::int32_t smiley_index = -1;
    Vector2 image_position;
    Vector2 personage_offset;
    std::wstring text;
};
