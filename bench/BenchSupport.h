#pragma once

// What every benchmark program shares: running the registered benchmarks, and the median of a run's
// figures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench
{

// Runs the benchmarks registered with Google Benchmark as the command line selects them. False when the
// command line holds arguments it does not know (the program should then end with exit code 1).
inline bool runRegisteredBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

using Clock = std::chrono::steady_clock;

// Seconds from the start to now.
inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace bench
