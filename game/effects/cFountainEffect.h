#pragma once

#include <array>
#include <string>

#include "game/effects/cFountainParticle.h"
#include "game/effects/cParticleEffect.h"

// One of the fountain's four channels: the velocity of its drops before their spread, the spread's
// half-width in degrees, its timer's period, the two speed factors (the lower one holds until the
// first emitting frame) and its drops' life range.
struct sFountainChannel
{
    Vector2 BaseSpeed;
    float SpeedRandomAngle = 0.0f;
    float SpeedPeriod = 0.0f;
    Vector2 SpeedMinMax;
    Vector2 LifeTimeInterval;
    float speedFactor = 0.0f;
    float timer = 0.0f;
};

// A water fountain: drops thrown from the effect's position through four channels, each drop through a
// channel drawn at random among all four (a slot the file leaves empty throws still drops that live
// the least life). File keys besides the effect's and the drop's: "RandAngle", "LiveTime", "position",
// "Frequency" and "Channels" (the first four children: "BaseSpeed", "SpeedRandomAngle", "SpeedPeriod",
// "SpeedMinMax", "LifeTimeInterval"). Nothing in the game places one.
class cFountainEffect : public cParticleEffect<cFountainParticle>
{
public:
    static constexpr int kChannelCount = 4;

    cFountainEffect(Engine::cView* parent, const std::string& file_name);
    // The effect copy with the source's life range and spread; its channels start empty.
    cFountainEffect(const cFountainEffect& other);

    cFountainParticle* createParticle() override;
    void update() override;

    const sFountainChannel& getChannel(int slot) const { return m_channels[static_cast<std::size_t>(slot)]; }
    int getLastChannel() const { return m_lastChannel; }

protected:
    void loadEffectKeys(const Engine::iXML& node) override;

private:
    Vector2 m_liveTime;
    float m_randAngle = 0.0f;
    std::array<sFountainChannel, kChannelCount> m_channels{};
    int m_lastChannel = -1;
};
