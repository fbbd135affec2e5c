#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"

// A product's icon flying in a straight line at "speed" from the farmer to "end_pos" (the HUD's
// warehouse button) as he stores a harvest, then removing itself ("Effects/FlyProductIcon.xml"). A
// speed of 0 or below, or a start on the end point, ends it at once.
class cFlyProductIcon : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Effects/FlyProductIcon.xml";

    // The look is the product's picture; the offset is added to the loaded position.
    cFlyProductIcon(Engine::cView* parent, const Engine::cState& look, const Vector2& offset);

    // The picture's keys, "speed" and "end_pos".
    void load(const Engine::iXML& node) override;
    void update() override;

    float getFlightTime() const { return m_flight_time; }
    const Vector2& getEndPosition() const { return m_end_position; }

private:
    Vector2 m_velocity;
    float m_speed = 0.0f;
    Vector2 m_end_position;
    float m_flight_time = 0.0f;
};
