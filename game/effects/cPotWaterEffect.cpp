#include "game/effects/cPotWaterEffect.h"

cPotWaterEffect::cPotWaterEffect(Engine::cView* parent, const std::string& file_name)
    : Engine::cView(parent), m_file_name(file_name)
{
}

void cPotWaterEffect::start(float /*duration*/)
{
    m_running = true;
    m_emitting = true;
}

void cPotWaterEffect::setStream(const Vector2& from, const Vector2& to, bool behind)
{
    m_from = from;
    m_to = to;
    m_behind = behind;
}
