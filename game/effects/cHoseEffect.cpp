#include "game/effects/cHoseEffect.h"

cHoseEffect::cHoseEffect(Engine::cView* parent, const std::string& file_name)
    : Engine::cView(parent), m_file_name(file_name)
{
}

void cHoseEffect::start(float /*duration*/)
{
    m_running = true;
    m_emitting = true;
}

void cHoseEffect::setNozzle(const Vector2& base, const Vector2& tip)
{
    m_base = base;
    m_tip = tip;
}
