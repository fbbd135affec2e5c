#pragma once

#include <string>

#include "game/effects/cParticleEffect.h"
#include "game/effects/cWaterParticle.h"

// The sprinkler's spray: drops thrown from the effect's position with the prototype's velocity turned
// by a random angle within "RandAngle" degrees, each living a random time from "LiveTime" (min, max
// seconds). Owned and started by its sprinkler; it never deletes itself. It is also the emitter of the
// new-item sparkles (cNewControlEffect).
class cSprinkleEffect : public cParticleEffect<cWaterParticle>
{
public:
    static constexpr const char* kFile = "Effects/SprinkleEffect.xml";

    cSprinkleEffect(Engine::cView* parent, const std::string& file_name);
    // The effect copy with the source's life range and spread.
    cSprinkleEffect(const cSprinkleEffect& other);

    cWaterParticle* createParticle() override;

    const Vector2& getLiveTime() const { return m_liveTime; }
    float getRandAngle() const { return m_randAngle; }

protected:
    void loadEffectKeys(const Engine::iXML& node) override;

private:
    Vector2 m_liveTime{1.0f, 1.0f};
    float m_randAngle = 0.0f;
};
