/*
 * Implements the Clock interface on the system's monotonic clock, which setting the wall time does
 * not move.
 */
#include <sched.h>
#include <time.h>

#include <cerrno>

#include "platform/Clock.h"

namespace platform
{
namespace
{

class SystemClock : public Clock
{
public:
    std::uint32_t nowMs() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t ms = std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
        // Keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
        return static_cast<std::uint32_t>(ms);
    }

    void sleepMs(std::uint32_t ms) override
    {
        timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        timespec remaining{};
        // A signal can cut the sleep short; it resumes with the time left.
        while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
            request = remaining;
    }

    void yield() override { sched_yield(); }
};

} // namespace

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace platform
