#pragma once

#include "game/effects/cDropParticle.h"

// The fountain's drop: its file gives its launch velocity ("Speed").
// Every drop of the class flies under one gravity, the "Gravity" of the last file loaded for it.
class cFountainParticle : public cDropParticle
{
public:
    explicit cFountainParticle(Engine::cView* parent = nullptr) : cDropParticle(parent) {}
    cFountainParticle(const cFountainParticle& other) = default;

    static inline Vector2 s_gravity;

protected:
    Vector2* gravitySlot() const override { return &s_gravity; }
};
