/*
 * Keeps the given position and depth for the view.
 */
#include "game/effects/cDigEffect.h"

cDigEffect::cDigEffect(Engine::cView* parent, const Vector2& position, float depth)
    : Engine::cView(parent), m_position(position), m_depth(depth)
{
}
