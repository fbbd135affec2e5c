// Saving and loading a full game (70 plots, 200 placed objects, 30 customers, 20 tasks, a level with
// 64 nested events) through the real path: the file manager's atomic replace with the previous save
// kept as backup, and the checked reader; and the scenario timeline a loaded game builds, here of 300
// events, read from its text and resumed after the saved clock; and the save during play on a disk
// whose sync takes 25 ms (as a busy disk's did), of which the game's thread pays only its part. Baselines
// in the same run: one plain write of as many bytes with the same fsync and rename, one plain read of the
// file, and the snapshot of the game's bytes alone. Prints the ratios.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cXML.h"
#include "game/state/SaveGame.h"
#include "game/state/cSaveDisk.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "game/scenario/cGameplay.h"
#include "bench/ScenarioBench.h"
#include "tests/support/SampleGame.h"

namespace fs = std::filesystem;

namespace
{

// A program folder with the constants the save needs, and a user folder, both temporary.
class BenchFolders
{
public:
    BenchFolders()
    {
        char pattern[] = "/tmp/farm-save-bench-XXXXXX";
        m_root = mkdtemp(pattern);
        fs::create_directories(m_root / "install" / "Data" / "sys");
        std::ofstream(m_root / "install" / "Data" / "sys" / "constants.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>\n"
               "  <game app_directory=\"farm-bench\" profiles=\"profiles\"/>\n</main>\n";
        fs::create_directories(m_root / "xdg");
        setenv("XDG_DATA_HOME", (m_root / "xdg").c_str(), 1);
    }
    ~BenchFolders() { fs::remove_all(m_root); }

    std::wstring install() const { return (m_root / "install").wstring(); }

private:
    fs::path m_root;
};

// One write of the bytes to a temporary file beside the target, synced and renamed over it.
void plainWrite(const std::string& folder, const std::vector<std::uint8_t>& bytes)
{
    const std::string temporary = folder + "/.plain.tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0)
        std::abort();
    close(fd);
    if (rename(temporary.c_str(), (folder + "/plain.save").c_str()) != 0)
        std::abort();
}

std::size_t plainRead(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY);
    bytes.resize(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
    lseek(fd, 0, SEEK_SET);
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    return static_cast<std::size_t>(got);
}

// A disk whose sync waits as a busy one's does before it syncs.
constexpr auto kSlowSync = std::chrono::milliseconds(25);
class SlowDisk : public cSaveDisk
{
protected:
    bool sync(int fd) override
    {
        std::this_thread::sleep_for(kSlowSync);
        return cSaveDisk::sync(fd);
    }
};

// The game's bytes, as the frame that saves takes them.
std::size_t snapshot()
{
    cSaveWriter out;
    sGameState::instance()->write(out);
    return out.bytes().size();
}

struct Context
{
    std::string folder;
    std::vector<std::uint8_t> bytes;
};
Context* g_context = nullptr;

void BM_SaveGame(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(saveGame());
}

// The game thread's part of a save during play on the slow disk; the write is waited for untimed.
void BM_BeginSavingGameOnASlowDisk(benchmark::State& state)
{
    SlowDisk disk;
    lendSaveDisk(&disk);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(beginSavingGame(0));
        state.PauseTiming();
        finishSavingGame(true);
        state.ResumeTiming();
    }
    lendSaveDisk(nullptr);
}

void BM_Snapshot(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(snapshot());
}

void BM_PlainWrite(benchmark::State& state)
{
    for (auto _ : state)
        plainWrite(g_context->folder, g_context->bytes);
}

void BM_LoadGame(benchmark::State& state)
{
    for (auto _ : state)
        loadGame();
}

void BM_PlainRead(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRead(g_context->folder + "/plain.save", bytes));
}

constexpr int kScenarioEvents = 300;

// The timeline a loaded game builds: the file's tree, its events sorted, next placed after the clock.
void buildTimeline(const std::string& text)
{
    const auto root = Engine::cXML::fromBytes(text, cGameplay::kFileName);
    cGameplay timeline(*root);
    benchmark::DoNotOptimize(timeline.getNextIndex());
}

void BM_BuildTimeline(benchmark::State& state)
{
    const std::string text = bench::scenarioText(kScenarioEvents);
    for (auto _ : state)
        buildTimeline(text);
}

BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeginSavingGameOnASlowDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

template <class Work> double secondsOf(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    BenchFolders folders;
    sEngineStartParams params;
    params.data_folder = "Data";
    Engine::cFileManager files(params, folders.install());
    Engine::cResourceManager resources;
    Engine::cConstants constants("sys/constants.xml");
    Engine::cProfile profile(L"Bench");

    sGameState& game = *sGameState::instance();
    test::fillSampleGame(game, {200, 30, 20, 64});
    Context context;
    cSaveWriter writer;
    game.write(writer);
    context.bytes = writer.bytes();
    context.folder = wideToNarrow(files.getUserFolder()) + Engine::cProfile::getProfilesFolder();
    g_context = &context;
    if (!saveGame())
        return 1;
    plainWrite(context.folder, context.bytes);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The measures take turns, so a burst of load on the machine meets all of them; each keeps its
    // best run.
    double save = 1e30, write = 1e30, load = 1e30, read = 1e30, timeline = 1e30;
    double begin_slow = 1e30, whole_slow = 1e30, snapshot_alone = 1e30;
    std::vector<std::uint8_t> bytes;
    const std::string scenario = bench::scenarioText(kScenarioEvents);
    SlowDisk slow_disk;
    for (int round = 0; round < 15; ++round)
    {
        timeline = std::min(timeline, secondsOf([&] { buildTimeline(scenario); }));
        save = std::min(save, secondsOf([] { saveGame(); }));
        write = std::min(write, secondsOf([&] { plainWrite(context.folder, context.bytes); }));
        load = std::min(load, secondsOf([] { loadGame(); }));
        read = std::min(read, secondsOf([&] { plainRead(context.folder + "/plain.save", bytes); }));
        snapshot_alone = std::min(snapshot_alone, secondsOf([] { snapshot(); }));
        lendSaveDisk(&slow_disk);
        const auto begun = Clock::now();
        begin_slow = std::min(begin_slow, secondsOf([] { beginSavingGame(0); }));
        finishSavingGame(true);
        whole_slow = std::min(whole_slow, std::chrono::duration<double>(Clock::now() - begun).count());
        lendSaveDisk(nullptr);
    }
    std::printf("full game of %zu bytes: save %.2f ms (atomic, with backup), plain write %.2f ms, ratio %.2f\n",
                context.bytes.size(), save * 1e3, write * 1e3, save / write);
    std::printf("load %.2f ms (checked, backup fallback), plain read %.3f ms, ratio %.1f (goal: both under 5 ms)\n",
                load * 1e3, read * 1e3, load / read);
    std::printf("save during play on a disk whose sync takes %lld ms: the game's thread %.2f ms (the write on its own "
                "thread %.1f ms), the snapshot alone %.2f ms, ratio %.2f (goal: the game's thread pays about the "
                "snapshot, far from the sync)\n",
                static_cast<long long>(kSlowSync.count()), begin_slow * 1e3, whole_slow * 1e3, snapshot_alone * 1e3,
                begin_slow / snapshot_alone);
    std::printf("timeline of %d events built from its text (%zu bytes) and resumed: %.2f ms, ratio %.1f to the "
                "plain read (goal: under 5 ms)\n",
                kScenarioEvents, scenario.size(), timeline * 1e3, timeline / read);
    return 0;
}
