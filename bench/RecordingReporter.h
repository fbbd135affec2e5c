#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench
{

// Keeps each benchmark's mean real time per iteration (nanoseconds) besides printing it.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first benchmark whose name begins with the given one; 0 when none ran.
    double timeOf(const std::string& name) const
    {
        for (const auto& [full, time] : times)
            if (full.compare(0, name.size(), name) == 0)
                return time;
        return 0;
    }

    std::map<std::string, double> times;
};

} // namespace bench
