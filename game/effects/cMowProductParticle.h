#pragma once

#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// One bit of the harvest burst: a picture tinted with a random colour of its "ColorTable" that first
// circles on an ellipse round the burst's centre for its wait time, then spirals outwards on a widening
// ellipse for its expand time, spinning and fading, and is then finished. The frame in which a phase
// runs out moves nothing. Each speed is drawn from its file range (min, max); orbit speeds are given in
// degrees a second; about half of the bits turn the other way.
class cMowProductParticle : public Engine::cPicture
{
public:
    explicit cMowProductParticle(Engine::cView* parent = nullptr);
    // Every field of the source but the finished flag; then a random colour of the table (white when
    // the table is empty).
    cMowProductParticle(const cMowProductParticle& other);

    void load(const Engine::iXML& node) override;
    void update() override;

    // Draws the bit's times and speeds and places it on the ellipse (a, b) round centre.
    void start(float a, float b, const Vector2& centre);

    bool isFinished() const { return m_finished; }
    float getWaitTime() const { return m_waitTime; }
    float getExpandTime() const { return m_expandTime; }
    float getSemiAxisA() const { return m_a; }
    float getSemiAxisB() const { return m_b; }
    float getOrbitAngle() const { return m_orbitAngle; }
    const std::vector<DXColor>& getColorTable() const { return m_colorTable; }
    int getColorIndex() const { return m_colorIndex; }

private:
    void placeOnEllipse();

    Vector2 m_waitTimeLimits;
    float m_waitTime = 0.0f;
    Vector2 m_expandTimeLimits;
    float m_expandTime = 0.0f;
    float m_waitOrbitSpeed = 0.0f;
    Vector2 m_waitRotationLimits;
    float m_waitSpinSpeed = 0.0f;
    Vector2 m_selfWaitRotationLimits;
    float m_expandOrbitSpeed = 0.0f;
    Vector2 m_expandRotationLimits;
    float m_expandSpinSpeed = 0.0f;
    Vector2 m_selfExpandRotationSpeedLimits;
    float m_a = 0.0f;
    float m_b = 0.0f;
    Vector2 m_centre;
    float m_scaleSpeed = 0.0f;
    Vector2 m_scaleSpeedLimits;
    float m_orbitAngle = 0.0f;
    Vector2 m_radiusMultLimits;
    std::vector<DXColor> m_colorTable;
    int m_colorIndex = 0;
    bool m_finished = false;
};
