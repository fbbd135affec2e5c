#pragma once

#include "platform/Clock.h"

namespace platform
{

// A clock for tests: time moves only when the test advances it or when someone sleeps on it.
class FakeClock : public Clock
{
public:
    explicit FakeClock(std::uint32_t start_ms = 1000) : m_now(start_ms) {}

    std::uint32_t nowMs() override { return m_now; }
    void sleepMs(std::uint32_t ms) override
    {
        m_now += ms;
        m_slept += ms;
        ++m_sleeps;
    }
    void yield() override { ++m_yields; }

    void advance(std::uint32_t ms) { m_now += ms; }
    void set(std::uint32_t ms) { m_now = ms; }

    std::uint32_t totalSleptMs() const { return m_slept; }
    unsigned sleepCount() const { return m_sleeps; }
    unsigned yieldCount() const { return m_yields; }

private:
    std::uint32_t m_now;
    std::uint32_t m_slept = 0;
    unsigned m_sleeps = 0;
    unsigned m_yields = 0;
};

} // namespace platform
