#pragma once

#include "engine/kernel/Vector2.h"
#include "game/effects/cTimedEffect.h"

// The one-shot animation over a production building that was pulled down. It runs from its
// construction and removes itself at its end.
class cDestroyEffect : public cTimedEffect
{
public:
    static constexpr float kLifeTime = 1.0f;

    cDestroyEffect(Engine::cView* parent, const Vector2& position);

    const Vector2& getPosition() const { return m_position; }

private:
    Vector2 m_position;
};
