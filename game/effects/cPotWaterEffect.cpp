/*
 * Turns each birth into a copy of the hidden prototype with its own velocity, life and depth. The
 * owner keeps the spout current through setSpout, because createParticle reads its points afresh
 * for every drop.
 */
#include "game/effects/cPotWaterEffect.h"

#include "game/simulation/GameRandom.h"

cPotWaterEffect::cPotWaterEffect(Engine::cView* parent, const std::string& file_name) : cParticleEffect(parent)
{
    // Done here because a call from the base constructor would reach the base's empty
    // loadEffectKeys.
    loadFromFile(file_name);
}

cPotWaterEffect::cPotWaterEffect(const cPotWaterEffect& other)
    : cParticleEffect(other), m_liveTime(other.m_liveTime), m_randAngle(other.m_randAngle), m_speed(other.m_speed)
{
}

void cPotWaterEffect::loadEffectKeys(const Engine::iXML& node)
{
    parseFloat(m_speed, node.getAttribute(L"Speed"));
    parseFloat(m_randAngle, node.getAttribute(L"RandAngle"));
    parseVector2(m_liveTime, node.getAttribute(L"LiveTime"));
}

void cPotWaterEffect::setSpout(const Vector2& base, const Vector2& tip, bool behind)
{
    m_spoutBase = base;
    m_spoutTip = tip;
    m_behind = behind;
}

cPotWaterParticle* cPotWaterEffect::createParticle()
{
    cPotWaterParticle* drop = copyPrototype();
    // With base (0, 0), tip (10, 0) and "Speed" 5, the velocity before the turn is (50, 0).
    const Vector2 speed = rotated((m_spoutTip - m_spoutBase) * m_speed, randomFloatInRange(-m_randAngle, m_randAngle));
    drop->setLifeTime(randomFloatInRange(m_liveTime.x, m_liveTime.y));
    drop->setSpeed(speed);
    drop->setPosition(m_spoutTip);
    drop->setDeep(getDeep() + (m_behind ? -kBehindOffset : kBehindOffset));
    return release(drop);
}
