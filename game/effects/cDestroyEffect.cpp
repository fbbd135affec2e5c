/*
 * Keeps the place, then starts the effect through run().
 */
#include "game/effects/cDestroyEffect.h"

cDestroyEffect::cDestroyEffect(Engine::cView* parent, const Vector2& position)
    : cTimedEffect(parent, kLifeTime), m_position(position)
{
    run();
}
