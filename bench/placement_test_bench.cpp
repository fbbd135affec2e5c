// The per-frame placement test of a seed package that follows the cursor: the work rectangle, then the
// warehouse, the water source and the 70 plots of the shipped farm, each by its rectangle and, where
// rectangles meet, by the hit masks; against the rectangle tests alone over the same areas. Goal under
// 20 us. Measured over a plot (the masks are read) and over open ground.
//
// Runs on the recording device over the build's data folder; the game object is built without a player
// profile (nothing is loaded or saved).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/HeadlessGame.h"
#include "game/simulation/GameRules.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cSeedPackage.h"

namespace
{

cSeedPackage* s_package = nullptr;

// The corner tests of the package against every building and plot, without the masks.
int rectanglesAlone(const Vector2& centre)
{
    s_package->setPosition(centre);
    int overlapping = 0;
    for (const cActionArea* area : cFarm::getInstance()->getInstruments())
        if (area != s_package && area->matchesTypeMask(cActionArea::kPlot | cActionArea::kWarehouse |
                                                       cActionArea::kWaterSource))
            overlapping += instrumentsOverlap(s_package, area) ? 1 : 0;
    return overlapping;
}

bool placementTest(const Vector2& centre)
{
    s_package->setPosition(centre);
    return s_package->canPlaceAt(centre);
}

Vector2 overPlot()
{
    return cFarm::getInstance()->getFieldViews().front()->getPosition() + Vector2(10.0f, 4.0f);
}

const Vector2 kOpenGround(640.0f, 470.0f);

void BM_RectanglesAlone(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rectanglesAlone(overPlot()));
}
BENCHMARK(BM_RectanglesAlone);

void BM_PlacementTestOverAPlot(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(placementTest(overPlot()));
}
BENCHMARK(BM_PlacementTestOverAPlot);

void BM_PlacementTestOnOpenGround(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(placementTest(kOpenGround));
}
BENCHMARK(BM_PlacementTestOnOpenGround);

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("placement_bench");
    if (!headless.ok())
        return 1;
    const std::int32_t uid = cFarm::getInstance()->createSeedPackage(1);
    s_package = dynamic_cast<cSeedPackage*>(sGameState::instance()->findObject(uid).view);
    if (!s_package)
        return 1;

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // The measures take turns, so a burst of load on the machine meets each; each keeps its best.
    double rectangles = 1e30;
    double over_plot = 1e30;
    double open_ground = 1e30;
    for (int run = 0; run < 2000; ++run)
    {
        auto start = bench::Clock::now();
        benchmark::DoNotOptimize(rectanglesAlone(overPlot()));
        rectangles = std::min(rectangles, bench::secondsSince(start));
        start = bench::Clock::now();
        benchmark::DoNotOptimize(placementTest(overPlot()));
        over_plot = std::min(over_plot, bench::secondsSince(start));
        start = bench::Clock::now();
        benchmark::DoNotOptimize(placementTest(kOpenGround));
        open_ground = std::min(open_ground, bench::secondsSince(start));
    }
    std::printf("placement    rectangles alone %.3f us, test over a plot %.3f us (ratio %.1f), on open ground "
                "%.3f us (ratio %.1f) (goal: under 20 us)\n",
                rectangles * 1e6, over_plot * 1e6, over_plot / rectangles, open_ground * 1e6,
                open_ground / rectangles);
    return 0;
}
