// The production area: the production step over ten loaded buildings with their views on the recording
// device (the area on screen, every unit's icon flying to the warehouse button), one simulated minute of
// 60 frames a second, against a plain loop advancing the same ten records the same way, goal under 8 us
// a frame; and building the area from its shipped layouts (the layout trees and pictures already
// cached, as from the second game on) against raw expat parsing the same two files, goal under 2 ms.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary
// folder; the game object is built without a player profile (nothing is loaded or saved).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "bench/HeadlessGame.h"
#include "engine/kernel/iEngine.h"
#include "engine/ui/cView.h"
#include "game/simulation/SimulationSteps.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "platform/FakeClock.h"

namespace
{

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesAMinute = 60 * 60;
constexpr int kPlaces = 10;
// Hay barns at level 0: one input, 10 units held, 15 s a unit.
constexpr int kHayBarn = 0;
constexpr std::int32_t kHay = 51;

// The two layout files the area reads, parsed with empty handlers.
bool parseLayouts()
{
    static const std::string texts[] = {bench::dataFileBytes("GameUI/Manufacture.xml"),
                                        bench::dataFileBytes("PHouses/PHouse.xml")};
    bool ok = true;
    for (const std::string& text : texts)
        ok = benchsupport::rawExpat(text) && ok;
    return ok;
}

void rebuildArea()
{
    delete cManufacture::getInstance();
    Engine::cView::deleteQueued();
    new cManufacture(cGameView::getInstance());
}

// Ten owned hay barns, full, at the start of their work; room in the warehouse.
void loadEveryPlace()
{
    sGameState& state = *sGameState::instance();
    for (int i = 0; i < kPlaces; ++i)
    {
        sProductionPlace& place = state.m_places[static_cast<std::size_t>(i)];
        place.state = sProductionPlace::kPlayersPlace;
        place.type = kHayBarn;
        place.level = 0;
        place.loaded = 10;
        place.progress = 0.0f;
    }
    state.m_products[kHay].stock = 0;
}

// The same records advanced by the same rule, without views, awards or experience.
void plainMinute(float speed)
{
    sGameState& state = *sGameState::instance();
    for (int frame = 0; frame < kFramesAMinute; ++frame)
        for (sProductionPlace& place : state.m_places)
        {
            if (place.loaded <= 0)
                continue;
            place.progress += kFrame * 100.0f / speed;
            if (place.progress < 100.0f)
                continue;
            place.progress = 0.0f;
            place.loaded -= 1;
            state.m_products[kHay].stock += 1;
        }
}

void productionMinute()
{
    cGame& game = *cGame::getInstance();
    for (int frame = 0; frame < kFramesAMinute; ++frame)
    {
        runProductionStep(game, kFrame);
        Engine::cView::deleteQueued();
    }
}

void BM_ProductionMinute(benchmark::State& state)
{
    for (auto _ : state)
    {
        loadEveryPlace();
        productionMinute();
    }
}
BENCHMARK(BM_ProductionMinute)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("production_bench");
    if (!headless.ok())
        return 1;
    cGame* game = &headless.game();
    cGameView::getInstance()->showManufacture();
    sGameState::instance()->m_upgrade_limits[sGameState::kWarehouseLimit].second = 4;

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    const float speed = game->getDepotInfo(kHayBarn, 0).speed;
    double plain = 1e30;
    double step = 1e30;
    for (int run = 0; run < 5; ++run)
    {
        loadEveryPlace();
        auto start = bench::Clock::now();
        plainMinute(speed);
        plain = std::min(plain, bench::secondsSince(start));
        loadEveryPlace();
        start = bench::Clock::now();
        productionMinute();
        step = std::min(step, bench::secondsSince(start));
    }
    std::printf("production   plain loop %.3f us, production step %.3f us a frame: ratio %.1f (goal: step under 8 us)\n",
                plain * 1e6 / kFramesAMinute, step * 1e6 / kFramesAMinute, step / plain);

    const bench::sFastestPair best = bench::fastestAlternating(
        50, [&] { benchmark::DoNotOptimize(parseLayouts()); }, [&] { rebuildArea(); });
    const double raw = best.baseline;
    const double build = best.measured;
    std::printf("area         raw expat %.3f ms, area %.3f ms: ratio %.1f (goal: area under 2 ms)\n", raw * 1e3,
                build * 1e3, build / raw);

    return 0;
}
