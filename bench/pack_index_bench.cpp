// Indexing a 10,000-entry deflated pack: building the file manager over an install folder that
// holds it, against minizip's default stdio walk of the same central directory. Prints the
// indexing time (goal: under 15 ms) and the ratio to the walk.

#include <cstdio>
#include <memory>
#include <string>

#include "bench/PackBench.h"
#include "engine/kernel/cFileManager.h"

namespace
{

bench::PackFixture* g_fixture = nullptr;

void BM_MinizipStdioWalk(benchmark::State& state)
{
    char name[1024];
    for (auto _ : state)
    {
        std::size_t names = 0;
        unzFile zip = unzOpen64(g_fixture->packPath().c_str());
        for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
        {
            unz_file_info64 info{};
            unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
            names += name[0] != '\0';
        }
        unzClose(zip);
        benchmark::DoNotOptimize(names);
    }
}

void BM_FileManagerIndex(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto files = std::make_unique<Engine::cFileManager>(g_fixture->params(), g_fixture->installFolder());
        benchmark::DoNotOptimize(files->exists("data/group00/entry00000.xml"));
        // Tearing the index down is not indexing.
        state.PauseTiming();
        files.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_MinizipStdioWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileManagerIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    bench::PackFixture fixture;
    g_fixture = &fixture;
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double walk = reporter.timeOf("BM_MinizipStdioWalk");
    const double index = reporter.timeOf("BM_FileManagerIndex");
    if (walk > 0 && index > 0)
        std::printf(
            "index the pack: file manager %.2f ms (goal < 15 ms), minizip stdio walk %.2f ms, ratio %.3f\n",
            index / 1e6, walk / 1e6, index / walk);
    benchmark::Shutdown();
    return 0;
}
