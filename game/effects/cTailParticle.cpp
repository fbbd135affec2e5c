#include "game/effects/cTailParticle.h"

#include <algorithm>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/simulation/GameRandom.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/LooseEffects.h"
#include "game/effects/cTailEffect.h"

Vector2 cTailParticle::s_gravity;

cTailParticle::cTailParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

cTailParticle::cTailParticle(const cTailParticle& other)
    : Engine::cPicture(other), m_velocity(other.m_velocity), m_life(other.m_life)
{
    // A copy is a spark, made without a parent (a tail's prototype is not: its tail owns it).
    noteLooseEffect(this);
}

cTailParticle::~cTailParticle()
{
    forgetLooseEffect(this);
    if (m_tail)
        m_tail->forgetParticle(this);
}

void cTailParticle::setLifeTime(float life)
{
    m_life = atLeastLeastLife(life);
}

void cTailParticle::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    parseVector2(m_velocity, node.getAttribute(L"Speed"));
    Vector2 life_range;
    if (!node.getAttribute(L"LiveTime").empty())
    {
        parseVector2(life_range, node.getAttribute(L"LiveTime"));
        setLifeTime(randomFloatInRange(life_range.x, life_range.y));
    }
    if (!node.getAttribute(L"Gravity").empty())
    {
        Vector2 gravity = s_gravity;
        parseVector2(gravity, node.getAttribute(L"Gravity"));
        if (isFiniteVector(gravity))
            s_gravity = gravity;
    }
}

void cTailParticle::update()
{
    if (m_dead)
        return;
    Engine::cPicture::update();
    const float dt = frameTime();
    advanceAnimation(dt);
    m_velocity += s_gravity * dt;
    const Vector2 position = getPosition() + m_velocity * dt;
    m_age += dt;
    const float t = m_age / atLeastLeastLife(m_life);
    const float shrink = m_shrink_rate * dt;
    const Vector2 size = getSize();
    // The width reaches 0 at the end of the life; a long last frame stops there, never below.
    setSize(Vector2(std::max(0.0f, size.x - shrink), std::max(0.0f, size.y - shrink)));
    setAlpha(std::clamp(2.0f - 2.0f * t, 0.0f, 1.0f));
    const bool moved = isFiniteVector(position);
    if (moved)
        setPosition(position);
    // A spark whose numbers ran away ends rather than being drawn somewhere off the map.
    if (m_age > m_life || !moved)
    {
        m_dead = true;
        deleteViewLater(this);
    }
}
