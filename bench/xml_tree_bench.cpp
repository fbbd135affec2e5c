// Building the XML tree of a 5 MB generated layout file, against raw expat parsing the same bytes
// with empty handlers, and the memory the tree takes against the size of the file.
//
// The summary after the benchmarks measures each run in a fresh child process (a fresh heap, as when
// the game reads its layouts) and gives medians of the runs.

#include <benchmark/benchmark.h>

#include <expat.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "engine/kernel/cXML.h"

namespace
{

constexpr std::size_t kFileBytes = 5 << 20;

// Screens of nested panels holding widgets of 8 attributes each, indented as hand-written layouts
// are, with a few entities; about 5 % of the bytes belong to non-ASCII characters.
const std::string& layoutFile()
{
    static const std::string text = []
    {
        const char* const kinds[] = {"Button", "Picture", "Label", "CheckButton"};
        const char* const words[] = {"Ernte", "Stück", "Weizen", "Kürbis", "Möhre", "Äpfel", "Brot", "Käse"};
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layouts>\n";
        for (int screen = 0; out.size() < kFileBytes; ++screen)
        {
            const std::string s = std::to_string(screen);
            out +=
                "  <Screen name=\"Screen" + s + "\" Visible=\"1\" Enable=\"1\" TranparencySpeed=\"3.3\">\n";
            for (int panel = 0; panel < 6; ++panel)
            {
                const std::string p = std::to_string(panel);
                out += "    <Panel name=\"Panel" + p + "\" position=\"" + std::to_string(40 * panel) + " " +
                       std::to_string(30 * panel) + "\" size=\"320 240\" Visible=\"1\" deep=\"" + p + "\">\n";
                for (int widget = 0; widget < 10; ++widget)
                {
                    const int n = screen * 60 + panel * 10 + widget;
                    const std::string w = std::to_string(widget);
                    const std::string word = words[n % 8];
                    out += std::string("      <") + kinds[n % 4] + " name=\"" + word + w + "\" position=\"" +
                           std::to_string(12 + 30 * widget) + " " + std::to_string(16 + widget) +
                           "\" size=\"48 32\" Picture=\"gameUI/" + word + "_" + w + ".png\" deep=\"" + w +
                           "\" AlphaRef=\"128\" Visible=\"1\" Text=\"" + word + " für " + words[(n + 3) % 8] +
                           " groß" +
                           (n % 16 == 0 ? " &amp; " + std::string(words[(n + 1) % 8]) : std::string()) +
                           "\"/>\n";
                }
                out += "      <Text name=\"Title\">Die Ernte &lt;" + p + "&gt; \xE2\x80\x94 fertig</Text>\n";
                out += "    </Panel>\n";
            }
            out += "  </Screen>\n";
        }
        out += "</Layouts>\n";
        return out;
    }();
    return text;
}

using benchsupport::rawExpat;

std::unique_ptr<Engine::cXML> buildTree(const std::string& text)
{
    auto root = Engine::cXML::fromBytes(text, "bench/layout.xml");
    benchmark::DoNotOptimize(root.get());
    return root;
}

void BM_RawExpat(benchmark::State& state)
{
    const std::string& text = layoutFile();
    for (auto _ : state)
    {
        if (!rawExpat(text))
        {
            state.SkipWithError("expat rejected the layout");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RawExpat)->Unit(benchmark::kMillisecond);

// Trees are read once and kept for the whole run, so deleting them is not part of building.
void BM_BuildTree(benchmark::State& state)
{
    const std::string& text = layoutFile();
    for (auto _ : state)
    {
        auto root = buildTree(text);
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_BuildAndDeleteTree(benchmark::State& state)
{
    const std::string& text = layoutFile();
    for (auto _ : state)
    {
        buildTree(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BuildAndDeleteTree)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run in a fresh child process: seconds of raw expat, seconds of the tree, bytes the tree holds.
struct RunFigures
{
    double raw = 0;
    double tree = 0;
    double bytes = 0;
};

bool runInChild(RunFigures& out)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(channel[0]);
        const std::string& text = layoutFile();
        RunFigures figures;
        auto start = Clock::now();
        benchmark::DoNotOptimize(rawExpat(text));
        figures.raw = secondsSince(start);
        const std::size_t before = mallinfo2().uordblks;
        start = Clock::now();
        auto root = buildTree(text);
        figures.tree = secondsSince(start);
        figures.bytes = double(mallinfo2().uordblks - before);
        const bool written = write(channel[1], &figures, sizeof(figures)) == sizeof(figures);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    const bool read_all = read(channel[0], &out, sizeof(out)) == sizeof(out);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read_all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // Each run parses the same bytes with raw expat and into a tree, in a fresh process of its own.
    constexpr int kRuns = 9;
    std::vector<double> raw, tree, ratio, bytes;
    for (int run = 0; run < kRuns; ++run)
    {
        RunFigures figures;
        if (!runInChild(figures))
        {
            std::printf("a measuring run failed\n");
            return 1;
        }
        raw.push_back(figures.raw);
        tree.push_back(figures.tree);
        ratio.push_back(figures.tree / figures.raw);
        bytes.push_back(figures.bytes);
    }
    const std::string& text = layoutFile();
    const double size = double(text.size());
    const auto non_ascii =
        std::count_if(text.begin(), text.end(), [](char c) { return (unsigned char)c >= 0x80; });
    std::printf("non-ASCII bytes: %.1f %%\n", 100.0 * double(non_ascii) / size);
    std::printf("layout %.2f MB, medians of %d fresh-process runs: raw expat %.2f ms, tree %.2f ms\n",
                size / (1 << 20), kRuns, bench::median(raw) * 1e3, bench::median(tree) * 1e3);
    std::printf(
        "time ratio: %.2f (goal: at most 1.7); tree memory %.1f MB, %.2f times the file (goal: at most 3)\n",
        bench::median(ratio), bench::median(bytes) / (1 << 20), bench::median(bytes) / size);
    return 0;
}
