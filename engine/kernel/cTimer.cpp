#include "engine/kernel/cTimer.h"

#include "engine/kernel/iConstants.h"

namespace Engine
{
namespace
{

// The measured update rate is refreshed once more than this much time has passed.
constexpr std::uint64_t kRateWindowMs = 100;
// Drawing is never due more often than this many times a second (except on clamped frames).
constexpr float kMaxDrawRate = 60.0f;
// A frame that took no measurable time reports this instead of 0.
constexpr float kZeroFrameTime = 0.000001f;
// Longest sleep that fits the clock's millisecond argument (a float just above UINT32_MAX).
constexpr float kSleepLimitMs = 4294967296.0f;

float msToSeconds(std::uint64_t ms)
{
    return static_cast<float>(static_cast<double>(ms) / 1000.0);
}

} // namespace

cTimer::cTimer(platform::Clock& clock) : m_clock(clock)
{
    if (iConstants* constants = cSingleton<iConstants>::getInstance())
    {
        constants->getFloat(L"Time", L"MinFps", m_min_fps);
        constants->getFloat(L"Time", L"MaxFps", m_max_fps);
    }
    m_min_frame_time = 1.0f / m_max_fps;
    m_max_frame_time = 1.0f / m_min_fps;
    m_draw_rate = m_max_fps <= kMaxDrawRate ? m_max_fps : kMaxDrawRate;
    // No request for a finer timer resolution: Linux clocks and sleeps already work in milliseconds or finer.
    m_last_reading = m_clock.nowMs();
}

cTimer::~cTimer() = default;

void cTimer::advance()
{
    const std::uint32_t reading = m_clock.nowMs();
    const std::uint32_t step = reading < m_last_reading ? 1u : reading - m_last_reading;
    m_last_reading = reading;
    m_total_ms += step;
}

void cTimer::update()
{
    const std::uint64_t start_ms = m_total_ms;
    advance();

    // Rate measurement. The update that closes a window is not counted in it.
    const std::uint64_t since_measure_ms = m_total_ms - m_last_measure_ms;
    if (since_measure_ms > kRateWindowMs)
    {
        m_fps = static_cast<float>(m_counted_updates) / msToSeconds(since_measure_ms);
        m_counted_updates = 0;
        m_last_measure_ms = m_total_ms;
    }
    else
    {
        ++m_counted_updates;
    }

    // Draw pacing: spread about m_draw_rate due frames a second over the measured updates; before a
    // rate is measured (the first tenth of a second), one each 1/m_draw_rate s.
    if (m_fps <= 0.0f)
    {
        if (static_cast<float>(m_total_ms - m_last_due_ms) * m_draw_rate >= 1000.0f)
        {
            m_frame_due = true;
            m_last_due_ms = m_total_ms;
        }
    }
    else
    {
        m_draw_accumulator += m_draw_rate / m_fps;
        if (m_draw_accumulator >= 1.0f)
        {
            m_frame_due = true;
            m_draw_accumulator -= 1.0f;
            if (m_draw_accumulator > 1.0f)
                m_draw_accumulator = 0.0f;
        }
    }

    // Keep at most MaxFps updates a second; the sleep is truncated to whole milliseconds.
    const float elapsed = msToSeconds(m_total_ms - start_ms);
    if (elapsed < m_min_frame_time)
    {
        const float sleep_ms = (m_min_frame_time - elapsed) * 1000.0f;
        m_clock.sleepMs(sleep_ms < kSleepLimitMs ? static_cast<std::uint32_t>(sleep_ms) : UINT32_MAX);
    }
    else
    {
        m_clock.yield();
    }

    advance();

    // The frame time comes from the integer difference, never from a difference of large totals.
    m_real_delta = msToSeconds(m_total_ms - start_ms);
    if (m_real_delta > m_max_frame_time)
    {
        m_real_delta = m_max_frame_time;
        m_frame_due = true;
    }
    if (m_real_delta == 0.0f)
        m_real_delta = kZeroFrameTime;
    m_delta = m_speed * m_real_delta;

    if (m_reset)
    {
        m_real_delta = 0.0f;
        m_delta = 0.0f;
        m_reset = false;
    }
}

void cTimer::reset()
{
    update();
    m_real_delta = 0.0f;
    m_delta = 0.0f;
    m_reset = true;
}

void cTimer::setMinFps(float fps)
{
    m_min_fps = fps;
    m_max_frame_time = 1.0f / fps;
}

float cTimer::getTime() const
{
    return msToSeconds(m_total_ms);
}

bool cTimer::takeFrameDue()
{
    const bool due = m_frame_due;
    m_frame_due = false;
    return due;
}

bool cTimer::setFrameDue(bool due)
{
    const bool previous = m_frame_due;
    m_frame_due = due;
    return previous;
}

} // namespace Engine
