#pragma once

#include <cstdint>

namespace platform
{

// A millisecond counter with sleep and yield, as the frame clock needs it.
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary start; wraps at 2^32.
    virtual std::uint32_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
    // Gives the rest of the time slice to another ready thread.
    virtual void yield() = 0;
};

// The process's monotonic clock.
Clock& systemClock();

} // namespace platform
