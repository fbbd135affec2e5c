// Building the main menu, the options, the in-game menu and the help from their shipped layouts (the
// layout trees and pictures already cached, as from the second opening on), each against raw expat
// parsing the same layout file with empty handlers. Goal: under 2 ms a screen.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary
// folder.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "bench/HeadlessEngine.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "platform/FakeClock.h"
#include "platform/Paths.h"
#include "platform/ScriptedWindow.h"

namespace
{

namespace fs = std::filesystem;

struct sScreen
{
    const char* name;
    const char* layout;
    std::function<void()> build;
};

const std::vector<sScreen>& screens()
{
    static const std::vector<sScreen> list = {
        {"main_menu", "UI/MainMenu.xml", [] { delete new cMainMenu(); }},
        {"options", "UI/Options.xml", [] { delete new cOptions(); }},
        {"in_game_menu", "UI/GameMenu.xml", [] { delete new cGameMenu(nullptr); }},
        {"help", "UI/Help.xml", [] { delete new cHelp(nullptr); }},
    };
    return list;
}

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

using benchsupport::rawExpat;

void buildScreen(const sScreen& screen)
{
    screen.build();
    // Whatever the screen queued for the end of a frame goes too.
    Engine::cView::deleteQueued();
}

void BM_RawExpat(benchmark::State& state)
{
    const std::string text = fileBytes(screens()[std::size_t(state.range(0))].layout);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawExpat(text));
    state.SetLabel(screens()[std::size_t(state.range(0))].name);
}
BENCHMARK(BM_RawExpat)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_BuildScreen(benchmark::State& state)
{
    const sScreen& screen = screens()[std::size_t(state.range(0))];
    for (auto _ : state)
        buildScreen(screen);
    state.SetLabel(screen.name);
}
BENCHMARK(BM_BuildScreen)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string user = bench::makeTemporaryUserFolder("menu_bench");
    if (user.empty())
        return 1;
    platform::FakeClock clock;
    sEngineStartParams params = bench::headlessEngineParams(clock);
    for (const sScreen& screen : screens())
        if (fileBytes(screen.layout).empty())
        {
            std::fprintf(stderr, "%s is missing: build the data folder first (target farm)\n", screen.layout);
            return 1;
        }
    Engine::iEngine* engine = Engine::createEngine(&params);
    // The first opening reads the layouts and pictures into the cache.
    for (const sScreen& screen : screens())
        buildScreen(screen);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The two measures take turns, so a burst of load on the machine meets both; each keeps its best.
    for (const sScreen& screen : screens())
    {
        const std::string text = fileBytes(screen.layout);
        const bench::sFastestPair best = bench::fastestAlternating(
            200, [&] { benchmark::DoNotOptimize(rawExpat(text)); }, [&] { buildScreen(screen); });
        const double raw = best.baseline;
        const double build = best.measured;
        std::printf("%-13s raw expat %.3f ms, screen %.3f ms: ratio %.1f (goal: screen under 2 ms)\n",
                    screen.name, raw * 1e3, build * 1e3, build / raw);
    }
    delete engine;
    fs::remove_all(user);
    return 0;
}
