/*
 * Emits water drops through a small table of channels. loadEffectKeys fills the table, update runs
 * the clock and the channel timers before it emits what is owed, and createParticle draws a
 * channel and launches one drop with that channel's speed, spread and life.
 */
#include "game/effects/cFountainEffect.h"

#include <algorithm>

#include "game/simulation/GameRandom.h"

cFountainEffect::cFountainEffect(Engine::cView* parent, const std::string& file_name) : cParticleEffect(parent)
{
    loadFromFile(file_name);
}

cFountainEffect::cFountainEffect(const cFountainEffect& other)
    : cParticleEffect(other), m_liveTime(other.m_liveTime), m_randAngle(other.m_randAngle)
{
}

void cFountainEffect::loadEffectKeys(const Engine::iXML& node)
{
    parseFloat(m_randAngle, node.getAttribute(L"RandAngle"));
    parseVector2(m_liveTime, node.getAttribute(L"LiveTime"));
    Vector2 position;
    setPosition(parseVector2(position, node.getAttribute(L"position")));
    Engine::iXML* channels = nullptr;
    if (!node.getChild("Channels", channels) || !channels)
        return;
    // Rows past the fourth are ignored, and with fewer the remaining channels keep their zero
    // defaults.
    const std::size_t count = std::min<std::size_t>(channels->getChildCount(), kChannelCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* row = nullptr;
        if (!channels->getChildAt(i, row) || !row)
            continue;
        sFountainChannel& channel = m_channels[i];
        parseVector2(channel.BaseSpeed, row->getAttribute(L"BaseSpeed"));
        parseFloat(channel.SpeedRandomAngle, row->getAttribute(L"SpeedRandomAngle"));
        parseFloat(channel.SpeedPeriod, row->getAttribute(L"SpeedPeriod"));
        parseVector2(channel.SpeedMinMax, row->getAttribute(L"SpeedMinMax"));
        parseVector2(channel.LifeTimeInterval, row->getAttribute(L"LifeTimeInterval"));
        // Takes the lower value whichever way round the file gives the pair: (1.5, 0.5) gives 0.5.
        channel.speedFactor = std::min(channel.SpeedMinMax.x, channel.SpeedMinMax.y);
        channel.timer = 0.0f;
    }
}

// The factors are set to 1 before emitOwed, so drops made in the same frame already leave at the
// full base speed. When the effect is not emitting, the clock and timers stand still, but the
// steps after them still run.
void cFountainEffect::update()
{
    const float dt = frameTime();
    if (isEmitting())
    {
        advanceClock(dt);
        for (sFountainChannel& channel : m_channels)
        {
            channel.timer += dt;
            if (channel.SpeedPeriod <= channel.timer)
                channel.timer = 0.0f;
            channel.speedFactor = 1.0f;
        }
    }
    emitOwed();
    checkDestroyVerification();
    reapFinished(false);
    Engine::cControl::update();
}

cFountainParticle* cFountainEffect::createParticle()
{
    // The draw must exclude its upper bound, as index 4 would lie outside the table.
    m_lastChannel = randomIntInRange(0, kChannelCount);
    const sFountainChannel& channel = m_channels[static_cast<std::size_t>(m_lastChannel)];
    cFountainParticle* drop = copyPrototype();
    // Turning keeps the length, so the spread changes only a drop's direction: a SpeedRandomAngle
    // of 10 turns it by -10 to 10 degrees.
    const Vector2 speed = rotated(channel.BaseSpeed * channel.speedFactor,
                                  randomFloatInRange(-channel.SpeedRandomAngle, channel.SpeedRandomAngle));
    drop->setLifeTime(randomFloatInRange(channel.LifeTimeInterval.x, channel.LifeTimeInterval.y));
    drop->setSpeed(speed);
    drop->setPosition(getPosition());
    return release(drop);
}
