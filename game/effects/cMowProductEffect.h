#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "game/effects/cTimedEffect.h"

// The burst of product bits where a harvest or a delivery lands. The game object keeps one as a
// prototype, built hidden from its file; copies of it burst at a point and remove themselves after
// "EffectLifeTime" seconds. The file's root carries EffectLifeTime (seconds) and Amount (particles of a
// burst); a file that cannot be read leaves both 0 and is reported to the "error" log.
class cMowProductEffect : public cTimedEffect
{
public:
    cMowProductEffect(Engine::cView* parent, const std::string& file_name);
    // A copy of the prototype, not yet burst: no parent, hidden.
    cMowProductEffect(const cMowProductEffect& prototype);

    // Places the effect and bursts all its particles at once; it runs from now on.
    void burstAt(const Vector2& position, float depth);

    float getEffectLifeTime() const { return getLifeTime(); }
    int getAmount() const { return m_amount; }
    const Vector2& getPosition() const { return m_position; }
    float getDepth() const { return m_depth; }

private:
    int m_amount = 0;
    Vector2 m_position;
    float m_depth = 0.0f;
};
