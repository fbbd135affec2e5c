// How long the build takes to draw the shipped pictures: the rasteriser run once for each SVG source of
// data/art, one after the other, as the build runs it, against a baseline of starting a program that does
// nothing (/bin/true) as many times. Prints both, the ratio (drawing / starting), and what a clean build
// of the pictures takes on two cores (the build draws two at a time there).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;

const fs::path kArt = fs::path(FARM_SOURCE_DIR) / "data" / "art";
const std::string kRasteriser = std::string(FARM_BINARY_DIR) + "/tool_programs/svg_rasteriser";

std::vector<fs::path> g_sources;
fs::path g_output;

// Runs the program to its end; false when it could not start or failed.
bool run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartProgramBaseline(benchmark::State& state)
{
    for (auto _ : state)
        for (std::size_t i = 0; i < g_sources.size(); ++i)
            if (!run({"/bin/true"}))
                state.SkipWithError("/bin/true did not run");
}

void BM_DrawShippedPictures(benchmark::State& state)
{
    for (auto _ : state)
        for (const fs::path& source : g_sources)
            if (!run({kRasteriser, kArt.string(), source.string(), (g_output / "picture.png").string()}))
                state.SkipWithError(("the rasteriser failed on " + source.string()).c_str());
}

BENCHMARK(BM_StartProgramBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DrawShippedPictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    for (const auto& entry : fs::recursive_directory_iterator(kArt))
        if (entry.path().extension() == ".svg" &&
            fs::relative(entry.path(), kArt).begin()->string() != "common")
            g_sources.push_back(entry.path());
    g_output = fs::temp_directory_path() / ("art_rasterise_bench." + std::to_string(getpid()));
    fs::create_directories(g_output);

    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.timeOf("BM_StartProgramBaseline");
    const double drawing = reporter.timeOf("BM_DrawShippedPictures");
    if (baseline > 0 && drawing > 0)
        std::printf(
            "drawing %zu pictures one after another: %.0f ms (%.1f ms a picture), starting /bin/true as "
            "often %.0f ms, ratio %.1f; a clean build of the pictures on 2 cores: about %.1f s "
            "(goal < 10 s)\n",
            g_sources.size(), drawing / 1e6, drawing / 1e6 / double(g_sources.size()), baseline / 1e6,
            drawing / baseline, drawing / 2e9);
    benchmark::Shutdown();
    fs::remove_all(g_output);
    return 0;
}
