#pragma once

#include "game/effects/cOneShotPicture.h"

// The one-shot animation of a production building being pulled down, at its place ("Effects/DestroyEffect.xml"); it removes itself at its end.
class cDestroyEffect : public cOneShotPicture
{
public:
    static constexpr const char* kFile = "Effects/DestroyEffect.xml";

    cDestroyEffect(Engine::cView* parent, const Vector2& position) : cOneShotPicture(parent, kFile, position) {}
};
