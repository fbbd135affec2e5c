/*
 * Flies a picture from rest along a straight line, then has it deleted. flyTo fixes the direction
 * and the flight time, and each update adds the frame time and works out the position afresh from
 * the start point.
 */
#include "game/controls/cFlyControl.h"

#include "engine/kernel/FastMath.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "game/controls/FrameTime.h"
#include "game/controls/ViewDeletion.h"

namespace
{
} // namespace

cFlyControl::cFlyControl(Engine::cView* parent) : Engine::cPicture(parent) {}

cFlyControl::cFlyControl(const cFlyControl& other)
    : Engine::cPicture(other), m_start(other.m_start), m_target(other.m_target), m_accel(other.m_accel),
      m_flight_time(other.m_flight_time), m_direction(other.m_direction), m_elapsed(0.0f)
{
}

cFlyControl::~cFlyControl() = default;

void cFlyControl::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    float accel = m_accel;
    parseFloat(accel, node.getAttribute(L"Accel"));
    // Without a positive acceleration the picture would never get anywhere.
    if (accel > 0.0f)
        m_accel = accel;
}

void cFlyControl::flyTo(const Vector2& from, const Vector2& to)
{
    m_start = from;
    m_target = to;
    m_direction = to - from;
    m_direction.normalize();
    const float distance = (to - from).length();
    // Solves distance = accel * time * time / 2 for the time: 200 units at 100 take 2 seconds.
    m_flight_time = distance > 0.0f ? fastSqrt(2.0f * distance / m_accel) : 0.0f;
    m_elapsed = 0.0f;
    setPosition(m_start);
}

void cFlyControl::update()
{
    Engine::cPicture::update();
    // Both times are 0 before flyTo, so a picture that has not been sent off stays put and is not
    // deleted.
    if (!(m_elapsed < m_flight_time))
        return;
    m_elapsed += frameTime();
    if (m_elapsed >= m_flight_time)
    {
        // The flight ends where the picture is; it is not put onto the target.
        m_elapsed = m_flight_time;
        deleteViewLater(this);
        return;
    }
    const float distance = m_elapsed * (m_elapsed * m_accel) / 2.0f;
    setPosition(m_start + m_direction * distance);
}
