/*
 * Builds a view that keeps a position and a depth.
 */
#include "game/effects/cSowEffect.h"

cSowEffect::cSowEffect(Engine::cView* parent, const Vector2& position, float depth)
    : Engine::cView(parent), m_position(position), m_depth(depth)
{
}
