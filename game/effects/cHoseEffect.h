#pragma once

#include <string>

#include "game/effects/cHoseWaterParticle.h"
#include "game/effects/cParticleEffect.h"

// The hose's jet: every drop leaves the nozzle along the hose (rear point to nozzle) at a random speed
// from "Speed" (min, max) and carries the constant acceleration that lands it on a random point of the
// circle of "DistortionRadius" round the target when its flight time ends (the straight distance at
// the launch speed). Each update emits twice, so the jet throws twice "Frequency" drops a second. The
// farm owns one, starts and stops it; it never deletes itself.
//
// No drop is made when the nozzle is on its aim, the rear point is on the nozzle (no direction) or the
// drawn speed is 0 or below: the flight would have no finite time.
class cHoseEffect : public cParticleEffect<cHoseWaterParticle>
{
public:
    static constexpr const char* kFile = "Effects/HoseEffect.xml";

    cHoseEffect(Engine::cView* parent, const std::string& file_name);
    cHoseEffect(const cHoseEffect& other);

    cHoseWaterParticle* createParticle() override;
    void update() override;

    void setRearPoint(const Vector2& point) { m_rearPoint = point; }
    void setNozzlePoint(const Vector2& point) { m_nozzlePoint = point; }
    void setTargetPoint(const Vector2& point) { m_targetPoint = point; }
    const Vector2& getRearPoint() const { return m_rearPoint; }
    const Vector2& getNozzlePoint() const { return m_nozzlePoint; }
    const Vector2& getTargetPoint() const { return m_targetPoint; }
    const Vector2& getSpeedRange() const { return m_speedRange; }
    float getDistortionRadius() const { return m_distortionRadius; }

protected:
    void loadEffectKeys(const Engine::iXML& node) override;

private:
    Vector2 m_speedRange{300.0f, 360.0f};
    float m_distortionRadius = 8.0f;
    Vector2 m_rearPoint;
    Vector2 m_nozzlePoint;
    Vector2 m_targetPoint;
};
