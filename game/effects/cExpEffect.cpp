#include "game/effects/cExpEffect.h"

cExpEffect::cExpEffect(Engine::cView* parent, const Vector2& position, int amount, int kind)
    : cTimedEffect(parent, kLifeTime), m_position(position), m_amount(amount), m_kind(kind)
{
    run();
}
