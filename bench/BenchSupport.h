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

// The fastest of several alternating runs of a baseline and of the work measured against it, in
// seconds; alternating keeps a busy machine from favouring one of the two.
struct sFastestPair
{
    double baseline = 1e30;
    double measured = 1e30;
    double ratio() const { return measured / baseline; }
};

template <class Baseline, class Measured>
sFastestPair fastestAlternating(int runs, Baseline&& baseline, Measured&& measured)
{
    sFastestPair best;
    for (int run = 0; run < runs; ++run)
    {
        auto start = Clock::now();
        baseline();
        best.baseline = std::min(best.baseline, secondsSince(start));
        start = Clock::now();
        measured();
        best.measured = std::min(best.measured, secondsSince(start));
    }
    return best;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace bench
