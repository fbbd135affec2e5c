// Building the tutorial (its 57 steps and both bubbles) from the shipped files, the trees and pictures
// already cached as from the second game on, against the engine's XML reader parsing the same three
// files from their text. Goal: the tutorial under 2 ms.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary
// folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/HeadlessEngine.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/cXMLTextParser.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialFile.h"
#include "game/tutorial/cTutorialManager.h"
#include "platform/FakeClock.h"
#include "platform/Paths.h"

namespace
{

namespace fs = std::filesystem;

constexpr const char* kFiles[] = {TutorialFile::kSteps, TutorialFile::kCommonTooltip, TutorialFile::kComicsTooltip};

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

struct Texts
{
    std::string steps, common, comics;
};

// The engine's reader on the three files the tutorial reads.
bool parseAll(const Texts& texts)
{
    const std::string* bytes[] = {&texts.steps, &texts.common, &texts.comics};
    bool clean = true;
    for (int n = 0; n < 3; ++n)
    {
        Engine::cXML root(kFiles[n]);
        clean = Engine::cXMLTextParser(root, kFiles[n]).parse(*bytes[n]).empty() && clean;
    }
    return clean;
}

void buildTutorial()
{
    delete new cTutorialManager;
    Engine::cView::deleteQueued();
}

void BM_ParseFiles(benchmark::State& state)
{
    const Texts texts{fileBytes(kFiles[0]), fileBytes(kFiles[1]), fileBytes(kFiles[2])};
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAll(texts));
}
BENCHMARK(BM_ParseFiles)->Unit(benchmark::kMicrosecond);

void BM_BuildTutorial(benchmark::State& state)
{
    for (auto _ : state)
        buildTutorial();
}
BENCHMARK(BM_BuildTutorial)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string user = bench::makeTemporaryUserFolder("tutorial_bench");
    if (user.empty())
        return 1;
    const Texts texts{fileBytes(kFiles[0]), fileBytes(kFiles[1]), fileBytes(kFiles[2])};
    if (texts.steps.empty() || texts.common.empty() || texts.comics.empty())
    {
        std::fprintf(stderr, "the tutorial files are missing: build the data folder first (target farm)\n");
        return 1;
    }
    platform::FakeClock clock;
    sEngineStartParams params = bench::headlessEngineParams(clock);
    Engine::iEngine* engine = Engine::createEngine(&params);
    sGameState::instance()->reset(true);
    // The first building reads the files and pictures into the cache.
    buildTutorial();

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
        benchmark::DoNotOptimize(parseAll(texts));
        parse = std::min(parse, bench::secondsSince(start));
        start = bench::Clock::now();
        buildTutorial();
        build = std::min(build, bench::secondsSince(start));
    }
    std::printf("tutorial: XML reader %.3f ms, manager with both bubbles %.3f ms: ratio %.1f (goal: under 2 ms)\n",
                parse * 1e3, build * 1e3, build / parse);
    delete engine;
    fs::remove_all(user);
    return 0;
}
