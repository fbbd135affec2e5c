// Building the awards screen (26 buttons, each with its tip and hover picture) from the shipped files,
// the trees and pictures already cached as from the second opening on, against the engine's XML reader
// parsing the same two files (the awards and the tip) from their text. Goal: the screen under 2 ms.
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
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/cXMLTextParser.h"
#include "bench/HeadlessEngine.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"
#include "game/awards/cAwardTip.h"
#include "game/awards/cAwards.h"
#include "game/awards/AwardsFile.h"
#include "platform/FakeClock.h"
#include "platform/Paths.h"
#include "platform/ScriptedWindow.h"

namespace
{

namespace fs = std::filesystem;

fs::path dataFolder()
{
    return fs::path(platform::programFilePath()).parent_path().parent_path() / "Data";
}

std::string fileBytes(const char* name)
{
    std::ifstream file(dataFolder() / name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The engine's reader on the two files the screen reads.
bool parseBoth(const std::string& awards, const std::string& tip)
{
    Engine::cXML awards_root(AwardsFile::kName);
    Engine::cXML tip_root(cAwardTip::kFile);
    return Engine::cXMLTextParser(awards_root, AwardsFile::kName).parse(awards).empty() &&
           Engine::cXMLTextParser(tip_root, cAwardTip::kFile).parse(tip).empty();
}

void buildScreen()
{
    delete new cAwards(nullptr);
    Engine::cView::deleteQueued();
}

void BM_ParseFiles(benchmark::State& state)
{
    const std::string awards = fileBytes(AwardsFile::kName);
    const std::string tip = fileBytes(cAwardTip::kFile);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseBoth(awards, tip));
}
BENCHMARK(BM_ParseFiles)->Unit(benchmark::kMicrosecond);

void BM_BuildAwardsScreen(benchmark::State& state)
{
    for (auto _ : state)
        buildScreen();
}
BENCHMARK(BM_BuildAwardsScreen)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string user = bench::makeTemporaryUserFolder("awards_bench");
    if (user.empty())
        return 1;
    const std::string awards = fileBytes(AwardsFile::kName);
    const std::string tip = fileBytes(cAwardTip::kFile);
    if (awards.empty() || tip.empty())
    {
        std::fprintf(stderr, "the awards files are missing: build the data folder first (target farm)\n");
        return 1;
    }
    platform::FakeClock clock;
    sEngineStartParams params = bench::headlessEngineParams(clock);
    Engine::iEngine* engine = Engine::createEngine(&params);
    // The first opening reads the files and pictures into the cache.
    buildScreen();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The two measures take turns, so a burst of load on the machine meets both; each keeps its best.
    double parse = 1e30;
    double build = 1e30;
    for (int run = 0; run < 100; ++run)
    {
        auto start = bench::Clock::now();
        benchmark::DoNotOptimize(parseBoth(awards, tip));
        parse = std::min(parse, bench::secondsSince(start));
        start = bench::Clock::now();
        buildScreen();
        build = std::min(build, bench::secondsSince(start));
    }
    std::printf("awards screen: XML reader %.3f ms, screen %.3f ms: ratio %.1f (goal: screen under 2 ms)\n",
                parse * 1e3, build * 1e3, build / parse);
    delete engine;
    fs::remove_all(user);
    return 0;
}
