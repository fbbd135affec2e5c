#pragma once

#include "game/effects/cWorkAnimation.h"

// The animation over a plot while the farmer digs it ("Effects/DigEffect.xml").
class cDigEffect : public cWorkAnimation
{
public:
    static constexpr const char* kFile = "Effects/DigEffect.xml";

    cDigEffect(Engine::cView* parent, const Vector2& position, float deep)
        : cWorkAnimation(parent, kFile, position, deep)
    {
    }
};
