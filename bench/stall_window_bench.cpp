// The player's stall window: building it from its shipped layout (tree and pictures cached, as from the
// second market on) against raw expat parsing the same file (goal: under 2 ms); and one refresh of a
// full window, 9 stocked shelves and 18 wares, which every warehouse change runs while it is open
// (goal: under 30 us).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "bench/HeadlessGame.h"
#include "engine/ui/cView.h"
#include "game/play/cGame.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/economy/cExchange.h"
#include "platform/Paths.h"

namespace
{

namespace fs = std::filesystem;

// The file is read on the first call only and the same string is handed back afterwards, so the
// timed parses measure expat and not the disk. The path climbs two levels from the program: for
// /a/bin/bench it looks in /a/Data.
const std::string& layout()
{
    static const std::string text = [] {
        std::ifstream file(fs::path(platform::programFilePath()).parent_path().parent_path() / "Data" /
                               cExchange::kLayoutFile,
                           std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }();
    return text;
}

// Nobody keeps the new pointer: the window is reached again through getInstance(), and a reference
// taken before this call dangles after it.
void rebuildWindow()
{
    delete cExchange::getInstance();
    new cExchange(nullptr);
}

// The player's stall at its top stage with 9 stocked shelves, and 18 products in the warehouse.
cExchange& fullWindow()
{
    sGameState& state = *sGameState::instance();
    sCounterState& stall = state.m_counters[0];
    stall.owner = sCounterState::kPlayer;
    stall.stage = 2;
    stall.shelves = 9;
    int k = 0;
    // Product k gets stock 5 + k and price 9 + k against a base of 10, so the first sells below
    // base, the second at it and the rest above. The first nine also fill the shelves, matching
    // the count set above.
    for (const int product : cGameTables::getMarketProducts())
    {
        state.m_products[std::size_t(product)].stock = 5 + k;
        state.m_products[std::size_t(product)].base_price = 10;
        state.m_products[std::size_t(product)].price = 9 + k;
        if (k < 9)
            stall.shelf[std::size_t(k)] = sShelf{3, product, 20};
        ++k;
    }
    cExchange& window = *cExchange::getInstance();
    window.setCounter(0);
    window.refresh();
    return window;
}

void BM_ParseLayout(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(benchsupport::rawExpat(layout()));
}
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMicrosecond);

void BM_BuildWindow(benchmark::State& state)
{
    // Each pass also pays for destroying the previous window.
    for (auto _ : state)
        rebuildWindow();
}
BENCHMARK(BM_BuildWindow)->Unit(benchmark::kMicrosecond);

void BM_RefreshFullWindow(benchmark::State& state)
{
    // Filled once outside the loop, so the timed refreshes all work on the same unchanged state.
    cExchange& window = fullWindow();
    for (auto _ : state)
        window.refresh();
}
BENCHMARK(BM_RefreshFullWindow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("stall_window_bench");
    if (!headless.ok())
        return 1;
    (void)layout();
    // An untimed first build warms the caches, and gives the refresh benchmark a window even when
    // a filter leaves the build benchmark out.
    rebuildWindow();

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    const bench::sFastestPair build = bench::fastestAlternating(
        50, [&] { benchmark::DoNotOptimize(benchsupport::rawExpat(layout())); }, [&] { rebuildWindow(); });
    std::printf("stall window build raw expat %.3f ms, window %.3f ms: ratio %.1f (goal: window under 2 ms)\n",
                build.baseline * 1e3, build.measured * 1e3, build.measured / build.baseline);

    // Fetched only now, because the rebuilds timed above deleted every earlier window.
    cExchange& window = fullWindow();
    // One timed sample covers this many refreshes and is divided again when printed: a sample of
    // 0.004 s gives 20 us per refresh.
    constexpr int kRefreshes = 200;
    const bench::sFastestPair refresh = bench::fastestAlternating(
        20, [&] { benchmark::DoNotOptimize(benchsupport::rawExpat(layout())); },
        [&] {
            for (int i = 0; i < kRefreshes; ++i)
                window.refresh();
        });
    std::printf("stall window refresh, 9 shelves and 18 wares: %.2f us (goal: under 30 us), %.3f of a raw parse\n",
                refresh.measured / kRefreshes * 1e6, refresh.measured / kRefreshes / refresh.baseline);

    // The window goes first, so that views its deletion may queue are freed by the next call,
    // while the headless game still exists.
    delete cExchange::getInstance();
    Engine::cView::deleteQueued();
    return 0;
}
