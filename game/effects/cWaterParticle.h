#pragma once

#include "game/effects/cDropParticle.h"

// The sprinkler's drop (and the new-item sparkles'): its file gives its launch velocity ("Speed").
// Every drop of the class flies under one gravity, the "Gravity" of the last file loaded for it.
class cWaterParticle : public cDropParticle
{
public:
    explicit cWaterParticle(Engine::cView* parent = nullptr) : cDropParticle(parent) {}
    cWaterParticle(const cWaterParticle& other) = default;

    static inline Vector2 s_gravity;

protected:
    Vector2* gravitySlot() const override { return &s_gravity; }
};
