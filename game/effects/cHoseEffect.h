#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

// The hose's jet of water from its nozzle to the plot it waters. Until its particles are drawn it keeps
// only its running and emitting state and the points it was given.
class cHoseEffect : public Engine::cView
{
public:
    cHoseEffect(Engine::cView* parent, const std::string& file_name);

    void setFloatParam(float value) { m_param = value; }
    // Runs for the duration in seconds (0: without end), emitting.
    void start(float duration);
    void stopEmitting() { m_emitting = false; }
    void resumeEmitting() { m_emitting = true; }
    bool isEmitting() const { return m_emitting; }
    void clearParticles() {}
    // The nozzle's base and tip (the tip is where the jet leaves) and the point it falls on.
    void setNozzle(const Vector2& base, const Vector2& tip);
    void setTarget(const Vector2& target) { m_target = target; }

    const Vector2& getNozzleBase() const { return m_base; }
    const Vector2& getNozzleTip() const { return m_tip; }
    const Vector2& getTarget() const { return m_target; }
    bool isRunning() const { return m_running; }

private:
    std::string m_file_name;
    float m_param = 0.0f;
    bool m_running = false;
    bool m_emitting = false;
    Vector2 m_base;
    Vector2 m_tip;
    Vector2 m_target;
};
