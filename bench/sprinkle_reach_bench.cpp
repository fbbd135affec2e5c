// A sprinkler set down on the farm: the nearest of the 54 poses, then the sprinkled marks of the 70
// plots found again from 10 working sprinklers, against the 70 square tests of a single sprinkler;
// goal under 20 us. The plots stand where the shipped farm puts them, the poses in the gaps between.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "game/farm/SprinkleReach.h"

namespace
{

constexpr std::int32_t kRadius = 80;

std::vector<Vector2> plotCentres()
{
    std::vector<Vector2> centres;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 10; ++column)
            centres.emplace_back(192.0f + 60.0f * static_cast<float>(column), 132.0f + 46.0f * static_cast<float>(row));
    return centres;
}

std::vector<Vector2> poses()
{
    std::vector<Vector2> gaps;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 9; ++column)
            gaps.emplace_back(222.0f + 60.0f * static_cast<float>(column), 155.0f + 46.0f * static_cast<float>(row));
    return gaps;
}

const std::vector<Vector2> kPlots = plotCentres();
const std::vector<Vector2> kPoses = poses();

std::vector<Vector2> tenSprinklers()
{
    std::vector<Vector2> standing;
    for (std::size_t i = 0; i < 10; ++i)
        standing.push_back(kPoses[i * 5]);
    return standing;
}

const std::vector<Vector2> kSprinklers = tenSprinklers();

std::size_t oneSprinkler(std::vector<std::size_t>& reached)
{
    reached.clear();
    collectPlotsInReach(kPlots, kSprinklers.front(), kRadius, reached);
    return reached.size();
}

int setDown(std::vector<std::uint8_t>& sprinkled)
{
    const int pose = findNearestPose(kPoses, Vector2(400.0f, 300.0f), kRadius);
    markSprinkledPlots(kPlots, kSprinklers, kRadius, sprinkled);
    return pose;
}

void BM_OneSprinklersSquare(benchmark::State& state)
{
    std::vector<std::size_t> reached;
    for (auto _ : state)
        benchmark::DoNotOptimize(oneSprinkler(reached));
}
BENCHMARK(BM_OneSprinklersSquare);

void BM_SprinklerSetDown(benchmark::State& state)
{
    std::vector<std::uint8_t> sprinkled;
    for (auto _ : state)
        benchmark::DoNotOptimize(setDown(sprinkled));
}
BENCHMARK(BM_SprinklerSetDown);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The two measures take turns, so a burst of load on the machine meets both; each keeps its best.
    std::vector<std::size_t> reached;
    std::vector<std::uint8_t> sprinkled;
    double one = 1e30;
    double set_down = 1e30;
    for (int run = 0; run < 5000; ++run)
    {
        auto start = bench::Clock::now();
        benchmark::DoNotOptimize(oneSprinkler(reached));
        one = std::min(one, bench::secondsSince(start));
        start = bench::Clock::now();
        benchmark::DoNotOptimize(setDown(sprinkled));
        set_down = std::min(set_down, bench::secondsSince(start));
    }
    std::printf("sprinkler set-down  one square %.3f us, set-down %.3f us: ratio %.1f (goal: set-down under 20 us)\n",
                one * 1e6, set_down * 1e6, set_down / std::max(one, 1e-9));
    return 0;
}
