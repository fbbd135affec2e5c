#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

// The drops of the farmer's watering pot: each new drop leaves the spout's end and flies along the
// spout's direction, drawn behind or in front of the farmer. Until its particles are drawn it keeps
// only its running and emitting state and the stream it was given.
class cPotWaterEffect : public Engine::cView
{
public:
    cPotWaterEffect(Engine::cView* parent, const std::string& file_name);

    // Runs for the duration in seconds (0: without end), emitting.
    void start(float duration);
    void stopEmitting() { m_emitting = false; }
    void resumeEmitting() { m_emitting = true; }
    bool isEmitting() const { return m_emitting; }
    // The drops in flight go.
    void clearParticles() {}
    int getParticleCount() const { return 0; }
    // New drops start at `to` and fly along to - from, behind the farmer when behind is set.
    void setStream(const Vector2& from, const Vector2& to, bool behind);

    const std::string& getFileName() const { return m_file_name; }
    const Vector2& getStreamFrom() const { return m_from; }
    const Vector2& getStreamTo() const { return m_to; }
    bool isBehind() const { return m_behind; }
    bool isRunning() const { return m_running; }

private:
    std::string m_file_name;
    bool m_running = false;
    bool m_emitting = false;
    Vector2 m_from;
    Vector2 m_to;
    bool m_behind = false;
};
