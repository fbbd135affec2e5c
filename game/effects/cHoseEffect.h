#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

// The water jet of the hose, aimed from the nozzle at a target. This least form draws nothing; it
// keeps only whether it emits.
class cHoseEffect : public Engine::cView
{
public:
    cHoseEffect(Engine::cView* parent, const std::string& /*file_name*/) : Engine::cView(parent) {}

    // Emits for the seconds given (0: without end).
    void start(float /*seconds*/) { m_emitting = true; }
    void stopEmitting() { m_emitting = false; }
    void resumeEmitting() { m_emitting = true; }
    bool isEmitting() const { return m_emitting; }
    void clearParticles() {}
    void setFloatParameter(float /*value*/) {}
    void setPosition(const Vector2& /*point*/) {}
    void setNozzleBase(const Vector2& /*point*/) {}
    void setNozzleTip(const Vector2& /*point*/) {}
    void setTarget(const Vector2& /*point*/) {}

private:
    bool m_emitting = false;
};
