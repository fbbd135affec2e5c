// Building each level window, the level tip, the goal panel, the task letter and the experience window
// from their shipped layouts (trees and pictures already cached, as from the second game on), each
// against raw expat parsing the same layout file with empty handlers. Goal: under 2 ms a window.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary folder
// and no game object (the windows fill from a new game's state).

#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "engine/ui/cView.h"
#include "game/levels/cAim.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cLevelTip.h"
#include "game/levels/cTaskLetter.h"
#include "platform/Paths.h"

namespace
{

namespace fs = std::filesystem;

struct sWindow
{
    const char* name;
    const char* layout;
    std::function<void()> build;
};

const std::vector<sWindow>& windows()
{
    static const std::vector<sWindow> list = {
        {"level_info", cLevelInfo::kFile, [] { delete new cLevelInfo(nullptr); }},
        {"lesson_info", cLevelInfoTutorialLesson::kFile, [] { delete new cLevelInfoTutorialLesson(nullptr); }},
        {"level_status", cLevelStatus::kFile, [] { delete new cLevelStatus(nullptr); }},
        {"level_complete", cLevelComplete::kFile, [] { delete new cLevelComplete(nullptr); }},
        {"lesson_complete", cLevelInfoTutorialLessonComplete::kFile,
         [] { delete new cLevelInfoTutorialLessonComplete(nullptr); }},
        {"level_tip", cLevelTip::kFile, [] { delete new cLevelTip(nullptr); }},
        {"goal_panel", cAim::kFile, [] { delete new cAim(nullptr); }},
        {"task_letter", cTaskLetter::kFile, [] { delete new cTaskLetter(nullptr); }},
        {"experience", cExperienceInfo::kFile, [] { delete new cExperienceInfo(nullptr); }},
    };
    return list;
}

std::string fileBytes(const char* layout)
{
    // The data folder keeps the folder "GameUI"; the windows ask for "gameUI/...".
    std::string name = layout;
    if (name.rfind("gameUI/", 0) == 0)
        name.replace(0, 7, "GameUI/");
    std::ifstream file(fs::path(platform::programFilePath()).parent_path().parent_path() / "Data" / name,
                       std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void buildWindow(const sWindow& window)
{
    window.build();
    Engine::cView::deleteQueued();
}

void BM_RawExpat(benchmark::State& state)
{
    const sWindow& window = windows()[std::size_t(state.range(0))];
    const std::string text = fileBytes(window.layout);
    for (auto _ : state)
        benchmark::DoNotOptimize(benchsupport::rawExpat(text));
    state.SetLabel(window.name);
}
BENCHMARK(BM_RawExpat)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

void BM_BuildWindow(benchmark::State& state)
{
    const sWindow& window = windows()[std::size_t(state.range(0))];
    for (auto _ : state)
        buildWindow(window);
    state.SetLabel(window.name);
}
BENCHMARK(BM_BuildWindow)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string user = bench::makeTemporaryUserFolder("level_windows_bench");
    if (user.empty())
        return 1;
    platform::FakeClock clock;
    sEngineStartParams params = bench::headlessEngineParams(clock);
    for (const sWindow& window : windows())
        if (fileBytes(window.layout).empty())
        {
            std::fprintf(stderr, "%s is missing: build the data folder first (target farm)\n", window.layout);
            return 1;
        }
    Engine::iEngine* engine = Engine::createEngine(&params);
    // The first building reads the layouts and pictures into the cache.
    for (const sWindow& window : windows())
        buildWindow(window);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The two measures take turns, so a burst of load on the machine meets both; each keeps its best.
    for (const sWindow& window : windows())
    {
        const std::string text = fileBytes(window.layout);
        const bench::sFastestPair best = bench::fastestAlternating(
            100, [&] { benchmark::DoNotOptimize(benchsupport::rawExpat(text)); }, [&] { buildWindow(window); });
        const double raw = best.baseline;
        const double build = best.measured;
        std::printf("%-16s raw expat %.3f ms, window %.3f ms: ratio %.1f (goal: window under 2 ms)\n", window.name,
                    raw * 1e3, build * 1e3, build / raw);
    }
    delete engine;
    fs::remove_all(user);
    return 0;
}
