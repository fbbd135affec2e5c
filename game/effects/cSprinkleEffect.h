#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

// The sprinkler's water. This least form draws nothing; it keeps only whether it emits.
class cSprinkleEffect : public Engine::cView
{
public:
    cSprinkleEffect(Engine::cView* parent, const std::string& /*file_name*/) : Engine::cView(parent) {}

    // Emits for the seconds given (0: without end).
    void start(float /*seconds*/) { m_emitting = true; }
    void stopEmitting() { m_emitting = false; }
    void resumeEmitting() { m_emitting = true; }
    bool isEmitting() const { return m_emitting; }
    void setPosition(const Vector2& /*point*/) {}
    void setDeep(float /*depth*/) {}

private:
    bool m_emitting = false;
};
