#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cState.h"
#include "game/effects/cTimedEffect.h"

// A product's icon flying from the farmer to the warehouse as he unloads a harvest. It draws nothing
// yet; it remembers its icon and start and removes itself after a moment.
class cFlyProductIcon : public cTimedEffect
{
public:
    cFlyProductIcon(Engine::cView* parent, const Engine::cState& look, const Vector2& start);

    const Engine::cState& getLook() const { return m_look; }
    const Vector2& getStart() const { return m_start; }

private:
    Engine::cState m_look;
    Vector2 m_start;
};
