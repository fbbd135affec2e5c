#pragma once

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector3.h"
#include "engine/ui/cPicture.h"

// A growth sparkle: a picture circling on a flat ellipse around a centre that drifts along y
// ("UpSpeed" units a second). Its orbit angle turns at "AngleSpeed" radians a second, its radius grows
// by the radius speed, and the ellipse is squashed vertically by "ECoeff"; on one half of the turn the
// sparkle is drawn in front of the centre's depth, on the other behind it. Its colour moves linearly
// from its start colour to its target colour over its life; it is opaque for the first half of its
// life and fades out over the second.
class cGrowParticle : public Engine::cPicture
{
public:
    explicit cGrowParticle(Engine::cView* parent = nullptr);
    // Every field of the source but the age (0) and the finished flag.
    cGrowParticle(const cGrowParticle& other);

    void load(const Engine::iXML& node) override;
    void update() override;

    // Colour from, target colour to, reached after life seconds.
    void setColors(const DXColor& from, const DXColor& to, float life);
    void setCentre(const Vector3& centre) { m_centre = centre; }

    virtual float* getLifeTime() { return &m_lifeTime; }
    virtual void setLifeTime(float life);
    virtual float* getUpSpeed() { return &m_upSpeed; }
    virtual void setUpSpeed(float speed) { m_upSpeed = speed; }
    virtual float* getRadius() { return &m_radius; }
    virtual void setRadius(float radius) { m_radius = radius; }
    virtual float* getRadiusSpeed() { return &m_radiusSpeed; }
    virtual void setRadiusSpeed(float speed) { m_radiusSpeed = speed; }
    virtual float* getOrbitAngle() { return &m_orbitAngle; }
    virtual void setOrbitAngle(float radians) { m_orbitAngle = radians; }
    virtual float* getAngleSpeed() { return &m_angleSpeed; }
    virtual void setAngleSpeed(float radians_per_second) { m_angleSpeed = radians_per_second; }

    bool isFinished() const { return m_finished; }
    float getAge() const { return m_age; }
    const DXColor& getCurrentColor() const { return m_colour; }
    const Vector3& getCentre() const { return m_centre; }
    float getECoeff() const { return m_eCoeff; }

private:
    bool m_finished = false;
    float m_lifeTime = 0.0f;
    float m_age = 0.0f;
    DXColor m_colour;
    DXColor m_targetColour;
    DXColor m_colourSpeed;
    float m_upSpeed = 10.0f;
    float m_radius = 5.0f;
    float m_radiusSpeed = 0.0f;
    float m_orbitAngle = 0.0f;
    float m_angleSpeed = 0.7853982f;
    float m_eCoeff = 0.5f;
    Vector3 m_centre;
};
