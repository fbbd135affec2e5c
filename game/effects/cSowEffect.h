#pragma once

#include "game/effects/cOneShotPicture.h"

// The one-shot animation of the farmer sowing a plot, at the plot ("Effects/SowEffect.xml"); it removes itself at its end.
class cSowEffect : public cOneShotPicture
{
public:
    static constexpr const char* kFile = "Effects/SowEffect.xml";

    cSowEffect(Engine::cView* parent, const Vector2& position) : cOneShotPicture(parent, kFile, position) {}
};
