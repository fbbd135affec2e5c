/*
 * Animates one drop: each update integrates its speed and position, then derives size and opacity
 * from the share of its life already spent. load() supplies the base size, growth and life that
 * update() works from, and subclasses choose through gravitySlot() where the acceleration comes
 * from.
 */
#include "game/effects/cDropParticle.h"

#include <algorithm>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/EffectSupport.h"

cDropParticle::cDropParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

cDropParticle::cDropParticle(const cDropParticle& other)
    : Engine::cPicture(other), m_growth(other.m_growth), m_speed(other.m_speed), m_baseSize(other.m_baseSize),
      m_lifeTime(other.m_lifeTime)
{
}

void cDropParticle::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    Vector2* gravity = gravitySlot();
    if (readsSpeed())
        parseVector2(m_speed, node.getAttribute(L"Speed"));
    // Without the key, or without a class gravity, the life set earlier stays.
    if (gravity && !node.getAttribute(L"LiveTime").empty())
    {
        Vector2 live;
        parseVector2(live, node.getAttribute(L"LiveTime"));
        setLifeTime(randomFloatInRange(live.x, live.y));
    }
    // MaxScale 3 (growth 2) until a file says otherwise.
    float max_scale = m_growth + 1.0f;
    parseFloat(max_scale, node.getAttribute(L"MaxScale"));
    // Growth is what is added to the base size: MaxScale 3 gives 2, so a base width of 10 reaches
    // 10 + 10 * 2 = 30 at the end of life.
    m_growth = max_scale - 1.0f;
    m_baseSize = getSize();
    if (gravity)
        parseVector2(*gravity, node.getAttribute(L"Gravity"));
}

void cDropParticle::setLifeTime(float life)
{
    m_lifeTime = atLeastLeastLife(life);
}

Vector2 cDropParticle::acceleration() const
{
    const Vector2* gravity = gravitySlot();
    return gravity ? *gravity : Vector2();
}

void cDropParticle::update()
{
    Engine::cPicture::update();
    const float dt = frameTime();
    m_speed += acceleration() * dt;
    const Vector2 position = getPosition() + m_speed * dt;
    m_age += dt;
    const float t = m_age / atLeastLeastLife(m_lifeTime);
    const Vector2 size = m_baseSize + m_baseSize * (m_growth * t);
    if (!isFiniteVector(position) || !isFiniteVector(size))
    {
        m_finished = true;
        hide();
        return;
    }
    setPosition(position);
    setSize(size);
    // At a quarter of the life 2 - 0.5 = 1.5 is capped to 1; at three quarters the drop is at 0.5.
    setAlpha(std::min(1.0f, 2.0f - 2.0f * t));
    if (m_lifeTime < m_age)
        m_finished = true;
}
