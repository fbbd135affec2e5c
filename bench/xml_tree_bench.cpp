// Building the XML tree of a 5 MB generated layout file, against raw expat parsing the same bytes
// with empty handlers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ExpatBaseline.h"
#include "engine/kernel/cXML.h"

namespace
{

// Compares building an Engine::cXML tree from a generated layout of about 5 MB with a bare expat
// parse of the same bytes. The layout is generated once, on first use, and every measure reads
// that same string. The registered benchmarks run first; main then times parsing, building, and
// building with deletion in 15 rounds and prints the ratios to the bare parse.
constexpr std::size_t kFileBytes = 5 << 20;

// Screens of panels holding buttons, labels and pictures, indented as hand-written layouts are;
// attribute values and texts partly non-ASCII.
const std::string& layoutFile()
{
    static const std::string text = []
    {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layouts>\n";
        // The size is looked at only before a new screen, so the last one is written whole and the
        // file ends somewhat above kFileBytes. Each screen holds 8 panels of 6 buttons, a label
        // and a picture; with the panels, its Back and itself that is 2 + 8 * 9 = 74 elements.
        for (int screen = 0; out.size() < kFileBytes; ++screen)
        {
            const std::string s = std::to_string(screen);
            out += "  <Screen name=\"Screen" + s + "\" Visible=\"1\" Enable=\"1\">\n";
            out += "    <Back Picture=\"ui/back_" + s + ".png\" x=\"0\" y=\"0\" deep=\"0\"/>\n";
            for (int panel = 0; panel < 8; ++panel)
            {
                const std::string p = std::to_string(panel);
                out += "    <Panel name=\"Panel" + p + "\" x=\"" + std::to_string(40 * panel) + "\" y=\"" +
                       std::to_string(30 * panel) + "\" w=\"320\" h=\"240\" Visible=\"1\">\n";
                for (int button = 0; button < 6; ++button)
                {
                    const std::string b = std::to_string(button);
                    // The literal is split after \xBC because the c that follows would be read as
                    // a further hex digit of the escape. Button 3 lies at x = 12 + 50 * 3 = 162.
                    out += "      <Button name=\"Button" + b + "\" x=\"" + std::to_string(12 + 50 * button) +
                           "\" y=\"16\" Picture=\"ui/buttons/btn_" + b +
                           ".png\" Sound=\"snd/click.ogg\" Text=\"Ernte St\xC3\xBC"
                           "ck " +
                           b + "\" deep=\"" + b + "\" AlphaRef=\"128\" Visible=\"1\" Enable=\"1\"/>\n";
                }
                out += "      <Label name=\"Title\" Font=\"fonts/main.fnt\" Color=\"ff203040\">"
                       "Harvest the wheat field \xE2\x80\x94 caf\xC3\xA9 " +
                       p + "</Label>\n";
                out += "      <Picture name=\"Icon\" Picture=\"ui/icons/icon_" + p +
                       ".png\" x=\"4\" y=\"4\" AnimFlow=\"2\"/>\n";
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
        // A rejected text may be parsed only in part, so its time would mean nothing; the
        // benchmark ends with an error instead.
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
        // Without this reset the tree would be deleted at the end of the loop body, after the
        // timing has resumed.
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
        // The returned pointer is not kept, so the tree is deleted at the end of this statement,
        // inside the timed loop.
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; anything left over is reported and ends the program
    // before any measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The three measures take turns, so a burst of load on the machine meets all of them; each keeps
    // its best run.
    const std::string& text = layoutFile();
    double raw = 1e30;
    double build = 1e30;
    double buildAndDelete = 1e30;
    for (int run = 0; run < 15; ++run)
    {
        auto start = Clock::now();
        benchmark::DoNotOptimize(rawExpat(text));
        raw = std::min(raw, secondsSince(start));

        start = Clock::now();
        // Held in a variable so that its deletion comes after the time is taken; the bare call
        // further down deletes its tree within the measured time.
        auto root = buildTree(text);
        build = std::min(build, secondsSince(start));
        root.reset();

        start = Clock::now();
        buildTree(text);
        buildAndDelete = std::min(buildAndDelete, secondsSince(start));
    }
    std::printf("layout %.2f MB: raw expat %.2f ms, tree %.2f ms (%.2f ms with its deletion)\n",
                static_cast<double>(text.size()) / (1 << 20), raw * 1e3, build * 1e3, buildAndDelete * 1e3);
    // A tree built in 30 ms against 20 ms of raw expat prints 1.50. The goal is only printed:
    // missing it does not change the exit code.
    std::printf("ratio: %.2f (goal: at most 2); with deletion %.2f\n", build / raw, buildAndDelete / raw);
    return 0;
}
