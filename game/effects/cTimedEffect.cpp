/*
 * Adds up frame time and queues the view for deletion once the sum reaches the life time.
 */
#include "game/effects/cTimedEffect.h"

#include "engine/kernel/iTime.h"

cTimedEffect::cTimedEffect(Engine::cView* parent, float life_time) : Engine::cView(parent), m_life_time(life_time)
{
}

cTimedEffect::cTimedEffect(const cTimedEffect& other) : Engine::cView(other), m_life_time(other.m_life_time) {}

void cTimedEffect::run()
{
    m_elapsed = 0.0f;
    show();
    enable();
}

void cTimedEffect::update()
{
    const Engine::iTime* clock = Engine::iTime::getInstance();
    // Without a clock a frame counts as 0 seconds, so the effect stays.
    m_elapsed += clock ? clock->getDelta() : 0.0f;
    if (m_elapsed >= m_life_time)
        destroyLater(this);
}
