// Reading every entry of a 10,000-entry deflated pack through the file manager, against a plain
// minizip loop over the same archive. Prints the ratio (file manager / minizip).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/PackBench.h"
#include "engine/kernel/cFileManager.h"

namespace
{

// Points at the fixture on main's stack, because a registered benchmark function receives only its
// State; main must set it before the run starts.
bench::PackFixture* g_fixture = nullptr;

void BM_MinizipLoop(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
    {
        std::size_t total = 0;
        unzFile zip = unzOpen64(g_fixture->packPath().c_str());
        // Stepping past the last entry returns a status other than UNZ_OK, which ends the walk.
        for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
        {
            unz_file_info64 info{};
            // The null buffers skip name, extra field and comment; only the uncompressed size is
            // needed, so that one read call can take the whole entry.
            unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
            bytes.resize(info.uncompressed_size);
            unzOpenCurrentFile(zip);
            total += static_cast<std::size_t>(
                unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size())));
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
        benchmark::DoNotOptimize(total);
    }
}

void BM_FileManagerReadAll(benchmark::State& state)
{
    // Built before the timed loop, so indexing is not counted here, whereas the minizip loop opens
    // the archive and walks its directory in each iteration.
    Engine::cFileManager files(g_fixture->params(), g_fixture->installFolder());
    std::vector<std::string> names;
    files.findIndexed("data/", names, true);
    // A partial index would mean less reading than the minizip loop does, and the ratio would not
    // compare equal work.
    if (names.size() != bench::kEntries)
    {
        state.SkipWithError("the pack was not indexed whole");
        return;
    }
    // Shared by all reads, as in the minizip loop.
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
    {
        std::size_t total = 0;
        for (const std::string& name : names)
            total += files.readAll(name, bytes);
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_MinizipLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileManagerReadAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    bench::PackFixture fixture;
    g_fixture = &fixture;
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double minizip = reporter.timeOf("BM_MinizipLoop");
    const double manager = reporter.timeOf("BM_FileManagerReadAll");
    // Both times must be positive, which also keeps the division valid. They are in nanoseconds:
    // 12,000,000 prints as 12.00 ms.
    if (minizip > 0 && manager > 0)
        std::printf(
            "read every entry: file manager %.2f ms, minizip loop %.2f ms, ratio %.3f (goal <= 1.1)\n",
            manager / 1e6, minizip / 1e6, manager / minizip);
    benchmark::Shutdown();
    return 0;
}
