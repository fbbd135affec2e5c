#include "game/effects/cChangeLevelEffect.h"

cChangeLevelEffect::cChangeLevelEffect(Engine::cView* parent) : cTimedEffect(parent, kLifeTime)
{
    run();
}
