#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

// The one-shot animation over a plot while the farmer digs it. It draws nothing yet; it remembers
// where it plays.
class cDigEffect : public Engine::cView
{
public:
    cDigEffect(Engine::cView* parent, const Vector2& position, float depth);

    const Vector2& getPosition() const { return m_position; }
    float getDepth() const { return m_depth; }

private:
    Vector2 m_position;
    float m_depth = 0.0f;
};
