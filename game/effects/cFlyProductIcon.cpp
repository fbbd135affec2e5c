#include "game/effects/cFlyProductIcon.h"

namespace
{
// Seconds of the flight.
constexpr float kFlightTime = 1.0f;
} // namespace

cFlyProductIcon::cFlyProductIcon(Engine::cView* parent, const Engine::cState& look, const Vector2& start)
    : cTimedEffect(parent, kFlightTime), m_look(look), m_start(start)
{
    run();
}
