/*
 * Sends a picture straight from one point to another in a time worked out from distance and speed.
 * flyTo() sets the time and velocity and hangs a tail on the avatar; update() then spends them
 * through stepStraightFlight().
 */
#include "game/effects/cFlyAvatar.h"

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cState.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cTailEffect.h"

cFlyAvatar::cFlyAvatar(Engine::cView* parent, const Engine::cState& look) : cFlyControl(parent)
{
    loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); });
    // Put on after the file is loaded, so the creator's look has the last word.
    assign(look);
}

void cFlyAvatar::load(const Engine::iXML& node)
{
    cFlyControl::load(node);
    m_linear_speed = finiteOrZero(parseFloat(m_linear_speed, node.getAttribute(L"LinearSpeed")));
}

void cFlyAvatar::flyTo(const Vector2& from, const Vector2& to)
{
    cFlyControl::flyTo(from, to);
    const Vector2 way = to - from;
    // 300 units at 150 a second take 2 s; a speed of 0 or below gives time 0 instead of a
    // division.
    const float time = m_linear_speed > 0.0f ? way.length() / m_linear_speed : 0.0f;
    if (!(time > 0.0f) || !std::isfinite(time))
    {
        m_flight_time_left = 0.0f;
        deleteViewLater(this);
        return;
    }
    m_flight_time_left = time;
    m_velocity = way * (1.0f / time);
    auto* tail = new cTailEffect(this, kTailFile);
    tail->setPosition(getPosition());
    tail->start(3.0f * time);
    tail->setDeep(getDeep());
}

void cFlyAvatar::update()
{
    Engine::cPicture::update();
    stepStraightFlight(*this, m_flight_time_left, m_velocity);
}
