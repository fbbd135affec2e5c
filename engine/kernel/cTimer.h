#pragma once

#include <cstdint>

#include "engine/kernel/iTime.h"
#include "platform/Clock.h"

namespace Engine
{

// The frame clock behind iTime. Counts time in whole milliseconds from a platform clock, paces the
// loop to at most MaxFps updates a second by sleeping, bounds each frame time by 1/MinFps, scales it
// by the speed and marks about 60 frames a second (fewer when MaxFps is lower) as due for drawing.
//
// The running total is kept as integer milliseconds, so that frame times stay exact however long
// the game runs; seconds are derived from it only when they are handed out.
class cTimer : public iTime
{
public:
    // Reads Time/MinFps (default 15) and Time/MaxFps (default 200) from the constants, if any.
    explicit cTimer(platform::Clock& clock = platform::systemClock());
    ~cTimer() override;

    void update() override;
    void reset() override;
    float getDelta() const override { return m_delta; }
    float getRealDelta() const override { return m_real_delta; }
    float getSpeed() const override { return m_speed; }
    void setSpeed(float speed) override { m_speed = speed; }
    float getMinFps() const override { return m_min_fps; }
    void setMinFps(float fps) override;
    float getFrameTime() const override { return m_delta; }
    float getFps() const override { return m_fps; }
    float getTime() const override;
    bool takeFrameDue() override;
    bool setFrameDue(bool due) override;

private:
    // Reads the clock and adds the step to the total; a counter that went back counts as 1 ms.
    void advance();

    platform::Clock& m_clock;
    std::uint32_t m_last_reading;
    bool m_reset = false;
    std::uint64_t m_total_ms = 0; // time since construction, unscaled
    float m_speed = 1.0f;
    float m_real_delta = 0.0f;
    float m_delta = 0.0f;
    float m_min_frame_time;
    float m_max_frame_time;
    float m_min_fps = 15.0f;
    float m_max_fps = 200.0f;
    float m_fps = 0.0f;
    std::uint32_t m_counted_updates = 0;
    std::uint64_t m_last_measure_ms = 0;
    bool m_frame_due = true;
    std::uint64_t m_last_due_ms = 0; // when a frame was last made due before a rate was measured
    float m_draw_accumulator = 0.0f;
    float m_draw_rate;
};

} // namespace Engine
