#pragma once

#include <string>

#include "game/effects/cParticleEffect.h"
#include "game/effects/cPotWaterParticle.h"

// The watering pot's stream: drops leave the spout's tip along the spout (tip - base, times "Speed", not
// normalised: a longer spout throws faster), turned by a random angle within "RandAngle" degrees, each
// living a random time from "LiveTime". Drops are drawn 100 behind the effect's depth when the spout
// points away from the viewer, 100 in front otherwise. Owned by the farmer; it never deletes itself.
class cPotWaterEffect : public cParticleEffect<cPotWaterParticle>
{
public:
    static constexpr const char* kFile = "Effects/PotWaterEffect.xml";
    static constexpr float kBehindOffset = 100.0f;

    cPotWaterEffect(Engine::cView* parent, const std::string& file_name);
    // The effect copy with the source's numbers; the spout starts at (0, 0).
    cPotWaterEffect(const cPotWaterEffect& other);

    cPotWaterParticle* createParticle() override;
    void setSpout(const Vector2& base, const Vector2& tip, bool behind);

    const Vector2& getSpoutBase() const { return m_spoutBase; }
    const Vector2& getSpoutTip() const { return m_spoutTip; }
    bool isBehind() const { return m_behind; }

protected:
    void loadEffectKeys(const Engine::iXML& node) override;

private:
    Vector2 m_liveTime{1.0f, 1.0f};
    float m_randAngle = 0.0f;
    float m_speed = 1.0f;
    Vector2 m_spoutBase;
    Vector2 m_spoutTip;
    bool m_behind = false;
};
