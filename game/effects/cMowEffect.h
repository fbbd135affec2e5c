#pragma once

#include "game/effects/cWorkAnimation.h"

// The animation over a plot while the farmer mows it ("Effects/MowEffect.xml").
class cMowEffect : public cWorkAnimation
{
public:
    static constexpr const char* kFile = "Effects/MowEffect.xml";

    cMowEffect(Engine::cView* parent, const Vector2& position, float deep)
        : cWorkAnimation(parent, kFile, position, deep)
    {
    }
};
