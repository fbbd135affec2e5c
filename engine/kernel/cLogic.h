#pragma once

#include <cstdint>
#include <set>

#include "engine/kernel/iLogic.h"

namespace Engine
{

// The engine's per-frame driver. Pause (the window has no focus) keeps input and drawing but
// freezes every update; stopped (minimized, or shutting down) only deletes queued views.
class cLogic : public iLogic
{
public:
    using TimerCallback = void (*)(void* user_data);

    cLogic();
    ~cLogic() override;

    void setPause(bool paused) override { m_paused = paused; }
    bool isPaused() const override { return m_paused; }
    void frame() override;
    void draw() override;
    const Vector2* getCursorPosition() const override { return &m_cursor; }
    void setCursorPosition(const Vector2& point) override { m_cursor = point; }
    void quit() override;
    void setFrameHook(FrameHook hook) override { m_frame_hook = hook; }
    void setStopped(bool stopped) override { m_stopped = stopped; }
    bool isStopped() const override { return m_stopped; }
    bool getPause() const override { return m_paused; }
    float getLogicFps() const override { return m_logic_fps; }

    // Calls the callback once, after the given time of unpaused frames has passed.
    static void addOneShotTimer(float duration, TimerCallback callback, void* user_data);
    static std::size_t pendingTimerCount();

private:
    void readCursor();
    // Absolute-update and update passes over the view sets, skipped while any view fades.
    void runViewPasses();
    // One step of every fade with the clock's frame time.
    void stepFades();
    void fireTimers();
    void measureRate();

    float m_logic_fps = 0;
    FrameHook m_frame_hook = nullptr;
    bool m_paused = false;
    bool m_stopped = false;
    Vector2 m_cursor;
    float m_last_measure_time = 0;
    std::uint32_t m_frames_counted = 0;
};

} // namespace Engine
