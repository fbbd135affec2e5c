/*
 * Moves one comet along its path by integrating a velocity and an acceleration each frame, until
 * its time runs out or its numbers stop being finite. load() must come before launch(), which
 * passes the loaded show time on to the tail. Both ways of ending go through reportDone().
 */
#include "game/effects/cComet.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cAwardEffect.h"
#include "game/effects/cTailEffect.h"

cComet::cComet(Engine::cView* parent) : Engine::cControl(parent) {}

void cComet::load(const Engine::iXML& node)
{
    Engine::cControl::load(node);
    parseInt(m_number, node.getAttribute(L"number"));
    m_show_time = finiteOrZero(parseFloat(m_show_time, node.getAttribute(L"show_time")));
    parseVector2(m_velocity, node.getAttribute(L"speed_vector"));
    parseVector2(m_acceleration, node.getAttribute(L"accel_vector"));
    if (!isFiniteVector(m_velocity))
        m_velocity = Vector2();
    if (!isFiniteVector(m_acceleration))
        m_acceleration = Vector2();
}

void cComet::launch(const Vector2& point)
{
    // The tail is a child: it moves with the comet and goes with it.
    m_tail = new cTailEffect(this, kTailFile);
    m_tail->setPosition(point);
    m_tail->start(m_show_time);
}

void cComet::setAccelDirection(const Vector2& direction)
{
    // Only the length of the old acceleration survives: (0, 20) turned to (-0.8, 0.6) becomes
    // (-16, 12), still 20 long.
    m_acceleration = direction * m_acceleration.length();
}

void cComet::update()
{
    Engine::cControl::update();
    if (!(m_show_time > 0.0f))
        return;
    const float dt = frameTime();
    m_show_time -= dt;
    if (!(m_show_time > 0.0f))
    {
        reportDone();
        return;
    }
    // Both results start from the old velocity: on one axis, speed 100, acceleration 20 and a
    // frame of 0.5 s move it 50 + 2.5 = 52.5 and leave speed 110.
    const Vector2 position = getPosition() + m_velocity * dt + m_acceleration * (dt * dt / 2.0f);
    const Vector2 velocity = m_velocity + m_acceleration * dt;
    if (!isFiniteVector(position) || !isFiniteVector(velocity))
    {
        // Numbers that ran away would be drawn nowhere: the comet ends here.
        m_show_time = 0.0f;
        reportDone();
        return;
    }
    setPosition(position);
    m_velocity = velocity;
}

void cComet::reportDone()
{
    if (auto* effect = dynamic_cast<cAwardEffect*>(getParent()))
        effect->onCometDone(m_number);
    else
        deleteViewLater(this);
}
