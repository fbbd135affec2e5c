#pragma once

#include "engine/kernel/Vector2.h"
#include "game/effects/cTimedEffect.h"

// The flying "+N" of experience earned where the work was done, with the icon of its branch
// (kind 0 farm, 1 market, 2 manufacture). It runs from its construction and removes itself.
class cExpEffect : public cTimedEffect
{
public:
    static constexpr float kLifeTime = 1.5f;

    cExpEffect(Engine::cView* parent, const Vector2& position, int amount, int kind);

    const Vector2& getPosition() const { return m_position; }
    int getAmount() const { return m_amount; }
    int getKind() const { return m_kind; }

private:
    Vector2 m_position;
    int m_amount = 0;
    int m_kind = 0;
};
