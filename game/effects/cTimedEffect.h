#pragma once

#include "engine/ui/cView.h"

// A short-lived effect that removes itself once its time is up: shown and running from its
// construction, hidden and queued for deletion after getLifeTime() seconds of frames. The effects it
// stands for draw nothing yet.
class cTimedEffect : public Engine::cView
{
public:
    cTimedEffect(Engine::cView* parent, float life_time);
    // A copy that has not run yet: no parent, hidden (cView's copy).
    cTimedEffect(const cTimedEffect& other);

    // Counts the frame time; at the end of the life time the effect goes.
    void update() override;

    float getLifeTime() const { return m_life_time; }
    float getElapsed() const { return m_elapsed; }

protected:
    // Shows and enables the effect and restarts its clock.
    void run();

    float m_life_time = 0.0f;
    float m_elapsed = 0.0f;
};
