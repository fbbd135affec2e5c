// The market square: the next step on the shipped waypoint graph against a plain queue-based
// breadth-first search over the same lists (goal: at most 2x, under 1 us a query); the market step with
// 30 customers and 6 stocked counters, their views on the recording device, over a simulated minute
// (goal: under 20 us a frame); and building the market from its three layouts (trees and pictures
// cached, as from the second game on) against raw expat parsing the same files (goal: under 2 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "bench/HeadlessGame.h"
#include "bench/StockedMarket.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/iEngine.h"
#include "engine/ui/cView.h"
#include "game/simulation/GameRandom.h"
#include "game/simulation/SimulationSteps.h"
#include "game/play/cGame.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/economy/cMarket.h"
#include "game/economy/cWayPointGraph.h"
#include "platform/FakeClock.h"
#include "platform/Paths.h"

namespace
{

namespace fs = std::filesystem;

// The step takes seconds, so 3600 of these frames make the minute that main simulates.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCustomers = 30;

// Goes up two levels from the program file: a program at build/bench/market_bench reads
// build/Data.
fs::path dataFolder()
{
    return fs::path(platform::programFilePath()).parent_path().parent_path() / "Data";
}

// Reads the file whole, in binary mode so the bytes reach the parser unchanged; a file that can't
// be opened gives an empty string.
std::string fileBytes(const char* name)
{
    std::ifstream file(dataFolder() / name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

const std::string* layouts()
{
    // Read on the first call and kept until the program ends; main makes that call before any
    // timing, so the parse figures hold no disk reading.
    static const std::string texts[] = {fileBytes("GameUI/Market.xml"), fileBytes("GameUI/Counter.xml"),
                                        fileBytes("Customer/Customer.xml")};
    return texts;
}

bool parseLayouts()
{
    bool ok = true;
    // The parse stands before `&& ok`, so a failure in one file doesn't skip the others and every
    // pass does the same work.
    for (int i = 0; i < 3; ++i)
        ok = benchsupport::rawExpat(layouts()[i]) && ok;
    return ok;
}

// ---- paths -------------------------------------------------------------------------------------------

cWayPointGraph& shippedGraph()
{
    // Loaded once from the market layout's WayPointList and then shared, so both searches answer
    // over the same waypoints.
    static cWayPointGraph graph = [] {
        cWayPointGraph loaded;
        const auto root = Engine::cXML::fromBytes(layouts()[0], "GameUI/Market.xml");
        Engine::iXML* list = nullptr;
        root->getChild("WayPointList", list);
        loaded.load(*list, "GameUI/Market.xml");
        return loaded;
    }();
    return graph;
}

// The plain search: a queue from the start over the ways on from each waypoint, then back from the target.
struct sPlainSearch
{
    std::vector<std::vector<std::int32_t>> successors;
    std::vector<std::int32_t> parent;
    std::vector<std::int32_t> queue;

    // Turns the `near` lists round: a waypoint's list names the points it is reached from. If
    // waypoint 5 lists 2, then 5 is added to the successors of 2.
    explicit sPlainSearch(const cWayPointGraph& graph) : successors(static_cast<std::size_t>(graph.size()))
    {
        for (std::int32_t k = 0; k < graph.size(); ++k)
            for (const std::int32_t d : graph.get(k).near)
                successors[static_cast<std::size_t>(d)].push_back(k);
    }

    // Returns the first waypoint after `from` on a shortest path to `to`, or `from` itself when
    // they are equal. The target must be reachable, because the walk back relies on an unbroken
    // chain of parents.
    std::int32_t next(std::int32_t from, std::int32_t to)
    {
        if (from == to)
            return from;
        // -1 marks a waypoint not reached yet. The two vectors are members so that their memory is
        // reused from query to query.
        parent.assign(successors.size(), -1);
        queue.clear();
        queue.push_back(from);
        // The start is its own parent, which keeps the search from entering it again.
        parent[static_cast<std::size_t>(from)] = from;
        // Goes by index because the queue grows inside the loop, and stops once the target has a
        // parent.
        for (std::size_t i = 0; i < queue.size() && parent[static_cast<std::size_t>(to)] == -1; ++i)
            for (const std::int32_t k : successors[static_cast<std::size_t>(queue[i])])
                if (parent[static_cast<std::size_t>(k)] == -1)
                {
                    parent[static_cast<std::size_t>(k)] = queue[i];
                    queue.push_back(k);
                }
        // With ways 0 to 1 to 2, next(0, 2) starts at 2, whose parent is 1, moves to 1, whose
        // parent is 0, and returns 1.
        std::int32_t step = to;
        while (parent[static_cast<std::size_t>(step)] != from)
            step = parent[static_cast<std::size_t>(step)];
        return step;
    }
};

// Asks for every ordered pair, equal ends included, just as allPairsPlain does; the sum gives the
// caller a result to keep, so the queries can't be optimised away.
std::int32_t allPairsGraph()
{
    cWayPointGraph& graph = shippedGraph();
    std::int32_t sum = 0;
    for (std::int32_t from = 0; from < graph.size(); ++from)
        for (std::int32_t to = 0; to < graph.size(); ++to)
            sum += graph.nextWayPointToward(from, to, false);
    return sum;
}

std::int32_t allPairsPlain(sPlainSearch& plain)
{
    const std::int32_t count = shippedGraph().size();
    std::int32_t sum = 0;
    for (std::int32_t from = 0; from < count; ++from)
        for (std::int32_t to = 0; to < count; ++to)
            sum += plain.next(from, to);
    return sum;
}

// ---- the market ----------------------------------------------------------------------------------------

void rebuildMarket()
{
    // The old market goes first, then the views queued for deletion, so nothing piles up over
    // repeated builds. This teardown is part of the measured time.
    delete cMarket::getInstance();
    Engine::cView::deleteQueued();
    auto* market = new cMarket(cGame::getInstance());
    market->show();
    market->enable();
}

// Six stocked counters (every shelf of every stage full of market products) and 30 customers.
void fillMarket()
{
    // Order matters: the counters are opened before the market is built over them, and the shelves
    // are stocked before refreshCounters.
    sGameState& state = *sGameState::instance();
    state.m_customers.clear();
    bench::openEveryCounter(state);
    rebuildMarket();
    bench::stockEveryShelf(state);
    cMarket& market = *cMarket::getInstance();
    market.refreshCounters();
    // A fixed seed before the first random spawn point, so each fill draws from the same sequence.
    seedGameRandom(3);
    for (int i = 0; i < kCustomers; ++i)
    {
        // Thirty customers over 6 counters make five at each. The product index wraps at 18, so
        // customer 20 goes to counter 2 for product 2.
        const int product = cGameTables::getMarketProducts()[i % 18];
        const std::int32_t spawn = market.randomSpawnPoint();
        // The 1.0e9f is the customer's wait timeout, far longer than the simulated minute.
        market.spawnCustomer(i % 6, product, spawn, market.getWayPoint(spawn).pos, -1, Vector2(), false, 0, 0, 1.0e9f,
                             0.0f, false);
    }
    // Both timers are likewise set far beyond the measured span.
    state.m_customer_timer = 1.0e9f;
    state.m_price_revision_timer = 1.0e9f;
}

void BM_NextStepPlainSearch(benchmark::State& state)
{
    // Built outside the loop, so turning the lists round isn't timed. An iteration covers all
    // pairs, not one query.
    sPlainSearch plain(shippedGraph());
    for (auto _ : state)
        benchmark::DoNotOptimize(allPairsPlain(plain));
}
BENCHMARK(BM_NextStepPlainSearch)->Unit(benchmark::kMicrosecond);

void BM_NextStepGraph(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(allPairsGraph());
}
BENCHMARK(BM_NextStepGraph)->Unit(benchmark::kMicrosecond);

void BM_MarketStep(benchmark::State& state)
{
    // The library may call this function several times with different iteration counts; refilling
    // starts each call from the same square.
    fillMarket();
    for (auto _ : state)
        runMarketStep(*cGame::getInstance(), kFrame);
}
BENCHMARK(BM_MarketStep)->Unit(benchmark::kMicrosecond);

void BM_BuildMarket(benchmark::State& state)
{
    // Drops customers left by an earlier market step, which the rebuilt market would otherwise
    // start with.
    sGameState::instance()->m_customers.clear();
    for (auto _ : state)
        rebuildMarket();
}
BENCHMARK(BM_BuildMarket)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("market_bench");
    if (!headless.ok())
        return 1;
    cGame* game = &headless.game();
    // This first build fills the layout and picture caches, so the later ones are measured with
    // them warm.
    rebuildMarket();
    (void)layouts();

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // Both measures time a whole sweep, so this count turns them into time a query: 50 waypoints
    // would give 2500 queries.
    const double pairs = static_cast<double>(shippedGraph().size()) * shippedGraph().size();
    sPlainSearch plain(shippedGraph());
    // The first callable is the baseline and the second the measured one.
    const bench::sFastestPair queries = bench::fastestAlternating(
        200, [&] { benchmark::DoNotOptimize(allPairsPlain(plain)); },
        [&] { benchmark::DoNotOptimize(allPairsGraph()); });
    const double plain_best = queries.baseline;
    const double graph_best = queries.measured;
    std::printf("next step    plain search %.3f us, graph %.3f us a query: ratio %.2f (goal: at most 2x, under 1 us)\n",
                plain_best / pairs * 1e6, graph_best / pairs * 1e6, graph_best / plain_best);

    // Starts afresh, since the registered benchmarks may have moved or removed customers.
    fillMarket();
    std::vector<double> frames;
    for (int frame = 0; frame < 3600; ++frame)
    {
        const auto start = bench::Clock::now();
        runMarketStep(*game, kFrame);
        // The time is taken before push_back runs, so growth of the vector isn't counted.
        frames.push_back(bench::secondsSince(start));
    }
    // The median keeps a few slow frames from shifting the figure; the count is of customers still
    // there after the last frame.
    std::printf("market step  %zu customers, median %.2f us a frame over a minute (goal: under 20 us)\n",
                sGameState::instance()->m_customers.size(), bench::median(frames) * 1e6);

    // The square as a game starts it: its counters, no customer yet.
    sGameState::instance()->m_customers.clear();
    const bench::sFastestPair best = bench::fastestAlternating(
        50, [&] { benchmark::DoNotOptimize(parseLayouts()); }, [&] { rebuildMarket(); });
    const double raw = best.baseline;
    const double build = best.measured;
    std::printf("market build raw expat %.3f ms, market %.3f ms: ratio %.1f (goal: market under 2 ms)\n", raw * 1e3,
                build * 1e3, build / raw);

    return 0;
}
