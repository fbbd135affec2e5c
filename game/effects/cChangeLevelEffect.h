#pragma once

#include "game/effects/cTimedEffect.h"

// The one-shot flourish over the experience bar when a branch's level changes. It runs from its
// construction and removes itself at its end.
class cChangeLevelEffect : public cTimedEffect
{
public:
    static constexpr float kLifeTime = 2.0f;

    explicit cChangeLevelEffect(Engine::cView* parent);
};
