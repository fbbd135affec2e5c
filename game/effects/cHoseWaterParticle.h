#pragma once

#include "game/effects/cDropParticle.h"

// A drop of the hose's jet: it flies with its own constant acceleration, which the effect chooses so
// that the drop lands on its aim point when its life (the flight time) ends. Its file gives the picture
// and "MaxScale" only. As every drop it swells and fades over its flight, velocity first, so it lands
// close to, not exactly on, its aim.
class cHoseWaterParticle : public cDropParticle
{
public:
    explicit cHoseWaterParticle(Engine::cView* parent = nullptr) : cDropParticle(parent) {}
    // The drop's copy; the effect sets both accelerations of every new drop.
    cHoseWaterParticle(const cHoseWaterParticle& other) : cDropParticle(other) {}

    virtual float* getAccelerationY() { return &m_accelerationY; }
    virtual void setAccelerationY(float acceleration) { m_accelerationY = acceleration; }
    virtual float* getAccelerationX() { return &m_accelerationX; }
    virtual void setAccelerationX(float acceleration) { m_accelerationX = acceleration; }

protected:
    Vector2 acceleration() const override { return Vector2(m_accelerationX, m_accelerationY); }

private:
    float m_accelerationY = 0.0f;
    float m_accelerationX = 0.0f;
};
