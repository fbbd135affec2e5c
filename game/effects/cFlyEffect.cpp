#include "game/effects/cFlyEffect.h"

cFlyEffect::cFlyEffect(Engine::cView* parent) : Engine::cView(parent) {}

void cFlyEffect::flyTo(std::int32_t area_id, int /*mode*/)
{
    m_last_area = area_id;
    ++m_flights;
}
