#include "game/effects/cFlyText.h"

cFlyText::cFlyText(Engine::cView* parent, const std::string& effect_file)
    : cTimedEffect(parent, kLifeTime), m_effect_file(effect_file)
{
    run();
}
