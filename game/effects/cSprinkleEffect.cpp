/*
 * Sprays copies of a hidden prototype. Loading fills the prototype and the ranges; each birth then
 * draws a turn and a life, and starts at the effect's current position.
 */
#include "game/effects/cSprinkleEffect.h"

#include "game/simulation/GameRandom.h"

cSprinkleEffect::cSprinkleEffect(Engine::cView* parent, const std::string& file_name) : cParticleEffect(parent)
{
    loadFromFile(file_name);
}

cSprinkleEffect::cSprinkleEffect(const cSprinkleEffect& other)
    : cParticleEffect(other), m_liveTime(other.m_liveTime), m_randAngle(other.m_randAngle)
{
}

void cSprinkleEffect::loadEffectKeys(const Engine::iXML& node)
{
    parseFloat(m_randAngle, node.getAttribute(L"RandAngle"));
    parseVector2(m_liveTime, node.getAttribute(L"LiveTime"));
}

cWaterParticle* cSprinkleEffect::createParticle()
{
    cWaterParticle* drop = copyPrototype();
    // Turned from the prototype's unchanged velocity, so turns never add up: a "RandAngle" of 30
    // gives a fan 60 degrees wide.
    const Vector2 speed = rotated(*m_prototype->getSpeed(), randomFloatInRange(-m_randAngle, m_randAngle));
    drop->setLifeTime(randomFloatInRange(m_liveTime.x, m_liveTime.y));
    drop->setSpeed(speed);
    drop->setPosition(getPosition());
    return release(drop);
}
