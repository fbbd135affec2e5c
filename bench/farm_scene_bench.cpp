// The farm scene: building it from its shipped layouts (70 plots, the field tip, the plot offer; the
// layout trees and pictures already cached, as from the second game on) against raw expat parsing the
// same three layout files with empty handlers, goal under 2 ms; and the plot-growth step over 70 owned,
// growing plots against a plain loop doing the same arithmetic on the same records, goal under 5 us a
// frame.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary
// folder; the game object is built without a player profile (nothing is loaded or saved).

#include <benchmark/benchmark.h>

#include <expat.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/HeadlessGame.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"
#include "game/simulation/PlotGrowth.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cFieldTip.h"
#include "platform/FakeClock.h"
#include "platform/Paths.h"
#include "platform/ScriptedWindow.h"

namespace
{

namespace fs = std::filesystem;

constexpr float kFrame = 1.0e-6f;

fs::path dataFolder()
{
    return fs::path(platform::programFilePath()).parent_path().parent_path() / "Data";
}

std::string fileBytes(const char* layout)
{
    std::ifstream file(dataFolder() / layout, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void XMLCALL emptyStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL emptyEnd(void*, const XML_Char*) {}
void XMLCALL emptyText(void*, const XML_Char*, int) {}

bool rawExpat(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, emptyStart, emptyEnd);
    XML_SetCharacterDataHandler(parser, emptyText);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// The three layout files the scene reads.
const std::string* layouts()
{
    static const std::string texts[] = {fileBytes("GameUI/farm.xml"), fileBytes("AAreas/FarmField.xml"),
                                        fileBytes("GameUI/FarmFieldTip.xml")};
    return texts;
}

bool parseLayouts()
{
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = rawExpat(layouts()[i]) && ok;
    return ok;
}

void rebuildFarm()
{
    delete cFarm::getInstance();
    Engine::cView::deleteQueued();
    auto* farm = new cFarm(cGame::getInstance());
    farm->show();
    farm->enable();
}

// Every plot owned, wheat in its second stage with plenty of water and fertiliser.
void plantEveryPlot()
{
    sGameState& state = *sGameState::instance();
    state.m_owned_field_count = 1000;
    for (sFieldState& field : state.m_fields)
    {
        field.crop = 1;
        field.state = 1;
        field.water = 100.0f;
        field.fertiliser = 100.0f;
        field.water_use = 1.5f;
        field.fertiliser_use = 0.25f;
        field.stage_timer = 0.0f;
        field.growth_time = 0.0f;
    }
}

// The same arithmetic as a growing plot's frame, without the rules around it.
void plainLoop(float dt)
{
    for (sFieldState& field : sGameState::instance()->m_fields)
    {
        field.fertiliser = std::max(field.fertiliser - dt * field.fertiliser_use, 0.0f);
        field.water = std::max(field.water - dt * field.water_use, 0.0f);
        field.stage_timer += dt;
        field.growth_time += dt;
    }
}

void BM_ParseLayouts(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseLayouts());
}
BENCHMARK(BM_ParseLayouts)->Unit(benchmark::kMicrosecond);

void BM_BuildFarm(benchmark::State& state)
{
    for (auto _ : state)
        rebuildFarm();
}
BENCHMARK(BM_BuildFarm)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State& state)
{
    plantEveryPlot();
    for (auto _ : state)
        plainLoop(kFrame);
}
BENCHMARK(BM_PlainLoop);

void BM_PlotGrowth(benchmark::State& state)
{
    plantEveryPlot();
    for (auto _ : state)
        runPlotGrowth(*cGame::getInstance(), kFrame);
}
BENCHMARK(BM_PlotGrowth);

} // namespace

int main(int argc, char** argv)
{
    // The game object reads its tables and builds the farm once, which caches the layouts and pictures.
    bench::HeadlessGame headless("farm_bench");
    if (!headless.ok())
        return 1;
    cGame* game = &headless.game();
    (void)layouts();

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // The two measures of each pair take turns, so a burst of load on the machine meets both; each
    // keeps its best.
    const bench::sFastestPair best = bench::fastestAlternating(
        100, [&] { benchmark::DoNotOptimize(parseLayouts()); }, [&] { rebuildFarm(); });
    const double raw = best.baseline;
    const double build = best.measured;
    std::printf("farm scene   raw expat %.3f ms, scene %.3f ms: ratio %.1f (goal: scene under 2 ms)\n",
                raw * 1e3, build * 1e3, build / raw);

    plantEveryPlot();
    double plain = 1e30;
    double growth = 1e30;
    for (int run = 0; run < 2000; ++run)
    {
        auto start = bench::Clock::now();
        plainLoop(kFrame);
        plain = std::min(plain, bench::secondsSince(start));
        start = bench::Clock::now();
        runPlotGrowth(*game, kFrame);
        growth = std::min(growth, bench::secondsSince(start));
    }
    std::printf("plot growth  plain loop %.3f us, growth step %.3f us: ratio %.1f (goal: step under 5 us)\n",
                plain * 1e6, growth * 1e6, growth / plain);
    return 0;
}
