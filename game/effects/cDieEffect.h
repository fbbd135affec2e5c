#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

// The one-shot wither animation over a plot whose crop dried out. This least form draws nothing and
// leaves at the end of the frame.
class cDieEffect : public Engine::cView
{
public:
    explicit cDieEffect(Engine::cView* parent) : Engine::cView(parent) { destroyLater(this); }

    void setPosition(const Vector2& /*point*/) {}
    void setDeep(float /*depth*/) {}
};
