#pragma once

#include "game/effects/cDropParticle.h"

// The watering pot's drop: the effect gives each drop its velocity, so its file has no "Speed".
// Every drop of the class flies under one gravity, the "Gravity" of the last file loaded for it.
class cPotWaterParticle : public cDropParticle
{
public:
    explicit cPotWaterParticle(Engine::cView* parent = nullptr) : cDropParticle(parent) {}
    cPotWaterParticle(const cPotWaterParticle& other) = default;

    static inline Vector2 s_gravity;

protected:
    Vector2* gravitySlot() const override { return &s_gravity; }
    bool readsSpeed() const override { return false; }
};
