#pragma once

#include <string>

#include "engine/ui/cView.h"

// The growth sparkles over a plot that advances a stage. The farm keeps a prototype; each plot starts
// a copy. This least form draws nothing and has finished at once.
class cGrowEffect : public Engine::cView
{
public:
    cGrowEffect(Engine::cView* parent, const std::string& /*file_name*/) : Engine::cView(parent) {}
    // A copy of the prototype: no parent, hidden (cView's copy).
    cGrowEffect(const cGrowEffect& prototype) = default;

    void setCrop(int /*crop*/) {}
    void setStage(int /*stage*/) {}
    void setPoint(float /*x*/, float /*y*/, float /*depth*/) {}
    // Emits for the seconds given (0: without end).
    void start(float /*seconds*/) {}
    void stopEmitting() {}
    int getParticleCount() const { return 0; }
    float getElapsedTime() const { return 0.0f; }
    float getEffectLifeTime() const { return 0.0f; }
};
