/*
 * Sets up a straight flight in the constructor and plays it in update. load fills only the speed
 * and the end point; the constructor then derives a flight time and a constant velocity, which
 * update hands to stepStraightFlight each frame.
 */
#include "game/effects/cFlyProductIcon.h"

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/effects/EffectSupport.h"

cFlyProductIcon::cFlyProductIcon(Engine::cView* parent, const Engine::cState& look, const Vector2& offset)
    : Engine::cPicture(parent)
{
    const bool loaded = loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); });
    assign(look);
    // The offset moves only the start, so it must be added before the way to the fixed end point
    // is measured.
    setPosition(getPosition() + offset);
    const Vector2 way = m_end_position - getPosition();
    // A way of 300 units at speed 150 gives 2 s.
    const float time = m_speed > 0.0f ? way.length() / m_speed : 0.0f;
    if (loaded && time > 0.0f && std::isfinite(time) && !isLeftOutOfUpdates(*this))
    {
        m_flight_time = time;
        m_velocity = way * (1.0f / time);
    }
    else
        // No flight to make, or none the update pass would run: without this it would stay for ever.
        destroyLater(this);
}

void cFlyProductIcon::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    parseFloat(m_speed, node.getAttribute(L"speed"));
    parseVector2(m_end_position, node.getAttribute(L"end_pos"));
}

void cFlyProductIcon::update()
{
    Engine::cPicture::update();
    stepStraightFlight(*this, m_flight_time, m_velocity);
}
