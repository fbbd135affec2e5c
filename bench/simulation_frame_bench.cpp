// Whole simulation frames of a busy game: 70 plots, 6 counters with full shelves, 30 customers walking
// and queuing over a 30-waypoint graph, 10 producing places and 10 ageing sprinklers and hotbeds. The
// scenes are doubles that do no work (the market answers paths from a table made once). The same frame
// again with a scenario of 300 events all due (one fires each frame), and with a running level whose 64
// nested events are all due. Baseline in the same run: one copy of the whole game-state record. Prints
// microseconds per frame and the ratios.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <vector>

#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cXML.h"
#include "game/simulation/GameRandom.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/iManufacture.h"
#include "game/economy/iMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/iFarm.h"
#include "game/farm/iWareHouse.h"
#include "game/scenario/cGameplay.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "bench/ScenarioBench.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kPoints = kColumns * kRows;
constexpr float kFrame = 1.0f / 60.0f;

// A 6 x 5 grid of waypoints 100 units apart, linked to their grid neighbours: spawn points at the two
// top corners, the six counters' points along the bottom row, two contract places, the rest inner.
class GridMarket : public iMarket
{
public:
    GridMarket()
    {
        for (int i = 0; i < kPoints; ++i)
        {
            m_points[i].pos = Vector2(100.0f * (i % kColumns), 100.0f * (i / kColumns));
            m_points[i].spawn = i == 0 || i == kColumns - 1;
            m_points[i].counter = i >= kPoints - kColumns ? i - (kPoints - kColumns) : -1;
            if (!m_points[i].spawn && m_points[i].counter == -1 && i != kContractA && i != kContractB)
                m_inner.push_back(i);
        }
        for (int target = 0; target < kPoints; ++target)
            fillPathsTo(target);
    }

    std::int32_t reserveKontraktPlace() override { return kContractA; }
    Vector2 randomPointNear(std::int32_t waypoint) override { return m_points[waypoint].pos; }
    std::int32_t randomInnerPoint(std::int32_t excluded) override
    {
        std::int32_t drawn = m_inner[randomIntInRange(0, static_cast<std::int32_t>(m_inner.size()))];
        return drawn == excluded ? m_inner.front() : drawn;
    }
    std::int32_t nextWayPointToward(std::int32_t from, std::int32_t to, bool) override { return m_next[from][to]; }
    std::int32_t findCounterWayPoint(std::int32_t counter) override { return kPoints - kColumns + counter; }
    void removeCustomerView(std::int32_t) override {}
    float getCustomerWalkSpeed(std::int32_t, std::int32_t) override { return 80.0f; }
    float getCustomerAccelerate() override { return 1.5f; }
    std::int32_t getWayPointCount() override { return kPoints; }
    const sWayPoint& getWayPoint(std::int32_t index) override { return m_points[index]; }
    std::int32_t randomSpawnPoint() override { return 0; }
    std::int32_t nearestSpawnPoint(std::int32_t from) override { return m_points[from].pos.x < 250.0f ? 0 : 5; }
    void releaseKontraktPlace(std::int32_t) override {}
    Vector2 getCounterPosition(std::int32_t counter) override
    {
        return m_points[findCounterWayPoint(counter)].pos + Vector2(0.0f, 40.0f);
    }
    void addWaitingCustomer(std::int32_t, std::int32_t, std::int32_t) override {}
    void removeWaitingCustomer(std::int32_t, std::int32_t, std::int32_t) override {}
    void refreshCounters() override {}
    void updateWaitGauges() override {}
    void revisePrices() override {}
    float randomRevisionDelay() override { return 30.0f; }
    float getCustomerWaitTimeout() override { return 1.0e9f; }
    float getExpForSale() override { return 0.1f; }
    float getBuyLimitCoef(std::int32_t) override { return 1.5f; }
    void playPlayerSoldSound() override {}
    void playKontraktAvailNearEndSound() override {}
    void playKontraktNearEndSound() override {}
    void playKontraktFailSound() override {}
    void playKontraktGoneSound() override {}
    void playNewKontraktAvailSound() override {}
    std::int32_t spawnCustomer(std::int32_t type, std::int32_t product, std::int32_t start_waypoint,
                               const Vector2& start_point, std::int32_t goal_waypoint, const Vector2& goal_point,
                               bool served, std::int32_t task_price, std::int32_t task_count, float total_time,
                               float offer_time, bool accepted) override
    {
        const std::int32_t id = m_next_id++;
        m_yaws[id % m_yaws.size()] = 0.0f;
        return sGameState::instance()->addCustomer(id, type, product, start_waypoint, start_point, goal_waypoint,
                                                   goal_point, served, task_price, task_count, total_time,
                                                   offer_time, accepted)
                   ? id
                   : -1;
    }
    float getCustomerRotationSpeed(std::int32_t, std::int32_t) override { return 4.0f; }
    float getCustomerAnimLength(std::int32_t, std::int32_t) override { return 2.0f; }
    float getCustomerYaw(std::int32_t id) override { return m_yaws[id % m_yaws.size()]; }
    void setCustomerYaw(std::int32_t id, float yaw) override { m_yaws[id % m_yaws.size()] = yaw; }
    void setCustomerPosition(std::int32_t, const Vector2&) override {}
    void refreshCustomer(std::int32_t) override {}
    void refreshCustomerWaitGauge(std::int32_t) override {}
    void refreshCustomerTaskSign(std::int32_t) override {}
    void restartCustomerAnimation(std::int32_t) override {}

private:
    static constexpr int kContractA = 13;
    static constexpr int kContractB = 16;

    // Breadth-first from the target: each waypoint's next step is a neighbour one step nearer to it.
    void fillPathsTo(int target)
    {
        std::array<int, kPoints> distance;
        distance.fill(INT_MAX);
        distance[target] = 0;
        std::deque<int> open{target};
        while (!open.empty())
        {
            const int at = open.front();
            open.pop_front();
            for (int next : neighbours(at))
                if (distance[next] == INT_MAX)
                {
                    distance[next] = distance[at] + 1;
                    open.push_back(next);
                }
        }
        for (int from = 0; from < kPoints; ++from)
        {
            m_next[from][target] = from;
            for (int next : neighbours(from))
                if (distance[next] + 1 == distance[from])
                {
                    m_next[from][target] = next;
                    break;
                }
        }
    }

    static std::vector<int> neighbours(int i)
    {
        std::vector<int> found;
        if (i % kColumns > 0)
            found.push_back(i - 1);
        if (i % kColumns < kColumns - 1)
            found.push_back(i + 1);
        if (i >= kColumns)
            found.push_back(i - kColumns);
        if (i < kPoints - kColumns)
            found.push_back(i + kColumns);
        return found;
    }

    std::array<sWayPoint, kPoints> m_points{};
    std::vector<std::int32_t> m_inner;
    std::array<std::array<std::int32_t, kPoints>, kPoints> m_next{};
    std::array<float, 64> m_yaws{};
    std::int32_t m_next_id = 1;
};

class IdleManufacture : public iManufacture
{
public:
    bool isHouseHolding(std::int32_t) override { return false; }
    void clearLoadedFlag(std::int32_t) override {}
    void advanceHouseAnimation(std::int32_t, float) override {}
    void restartHouseAnimation(std::int32_t) override {}
    void refreshHouse(std::int32_t) override {}
    void refreshHouseProcessGauge(std::int32_t) override {}
    void playHouseJobDoneSound(std::int32_t) override {}
    void refresh() override {}
    std::int32_t getProductExperience(std::int32_t) override { return 1; }
    void showUnitMade(std::int32_t, std::int32_t, std::int32_t) override {}
};

class IdleFarm : public iFarm
{
public:
    void startObjectWorking(std::int32_t) override {}
    void stopObjectWorking(std::int32_t) override {}
    void playInstrumentBrokenSound() override {}
    void removeObject(std::int32_t uid) override { sGameState::instance()->removeObject(uid); }
};

class RoomyWareHouse : public iWareHouse
{
public:
    std::int32_t getCapacity() override { return INT_MAX; }
    void takeProducts(std::int32_t, std::int32_t) override {}
};

// The busy game: every plot planted, counters full, customers half queuing (their products are on the
// shelves, their patience endless) and half wandering (their products are not), every place producing.
void fillBusyGame(GridMarket& market)
{
    sGameState& state = *sGameState::instance();
    state.reset(true);
    state.m_tutorial_states[40] = 2;
    for (std::size_t i = 0; i < kFieldCount; ++i)
    {
        state.m_fields[i].crop = static_cast<std::int32_t>(i % 13);
        state.m_fields[i].water = 50.0f;
    }
    for (std::size_t c = 0; c < kCounterCount; ++c)
    {
        sCounterState& counter = state.m_counters[c];
        counter.stage = 2;
        counter.owner = c == 0 ? sCounterState::kPlayer : sCounterState::kTrader;
        counter.shelves = static_cast<std::int32_t>(kShelfCount);
        for (std::size_t s = 0; s < kShelfCount; ++s)
            counter.shelf[s] = {1000000, static_cast<std::int32_t>(s), 1000000, 0,
                                10 + static_cast<std::int32_t>((s + c) % 6)};
    }
    for (std::size_t p = 0; p < kProductCount; ++p)
    {
        state.m_products[p].price = 12;
        state.m_products[p].base_price = 10;
        state.m_competitor_products[p].price = 13;
    }
    for (std::int32_t i = 0; i < 30; ++i)
        market.spawnCustomer(i % 6, i % 18, i % 2 == 0 ? 0 : 5, market.getWayPoint(i % 2 == 0 ? 0 : 5).pos, -1,
                             Vector2(), false, 0, 0, 1.0e9f, 0.0f, false);
    for (std::size_t i = 0; i < kPlaceCount; ++i)
        state.m_places[i] = sProductionPlace{1, static_cast<std::int32_t>(i), 0, Vector2(), 1000000, 1000000};
    for (std::int32_t i = 0; i < 10; ++i)
    {
        sPlacedObject object;
        object.uid = 300 + i;
        object.kind = i % 2 == 0 ? sPlacedObject::kSprinkle : sPlacedObject::kHotbed;
        object.paid = 1;
        object.life_timer = 1.0e9f;
        state.m_objects.push_back(object);
    }
    state.m_customer_timer = state.m_price_revision_timer = 1.0e9f;
}

cGame* g_game = nullptr;

// The busy game while a level waits for the player: neither the timeline nor a level runs.
void busyFrame()
{
    sGameState& state = *sGameState::instance();
    state.m_level_announced = 1;
    state.m_level_accepted = 0;
    g_game->runFrame(kFrame);
}

void BM_SimulationFrame(benchmark::State& state)
{
    for (auto _ : state)
        busyFrame();
}

constexpr int kScenarioEvents = 300;
constexpr int kNestedEvents = 64;

// The scenario of 300 events due at 1 s: the clock is put back to 1 s before each frame, so every frame
// fires the next event, as a backlog does.
void scenarioFrame()
{
    sGameState& state = *sGameState::instance();
    state.m_level_announced = 0;
    state.m_scenario_clock = 1.0f;
    // A new demand would bring customers sooner; the busy game keeps its thirty.
    state.m_customer_timer = 1.0e9f;
    g_game->runFrame(kFrame);
}

// The running level's nested events all due: when the last has fired they start again from the first.
void levelFrame()
{
    sGameState& state = *sGameState::instance();
    state.m_level_announced = state.m_level_accepted = 1;
    if (state.m_level.next_nested == state.m_level.nested_events.size())
        state.m_level.next_nested = 0;
    state.m_customer_timer = 1.0e9f;
    g_game->runFrame(kFrame);
}

void BM_SimulationFrameScenarioDue(benchmark::State& state)
{
    for (auto _ : state)
        scenarioFrame();
}

void BM_SimulationFrameLevelDue(benchmark::State& state)
{
    for (auto _ : state)
        levelFrame();
}

void BM_CopyGameState(benchmark::State& state)
{
    for (auto _ : state)
    {
        sGameState copy = *sGameState::instance();
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_SimulationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationFrameScenarioDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationFrameLevelDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyGameState)->Unit(benchmark::kMicrosecond);

template <class Work> double bestSecondsOf(int rounds, Work work)
{
    double best = 1e30;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // The build's data folder lies beside the folder of the benchmarks.
    const fs::path install = fs::canonical("/proc/self/exe").parent_path().parent_path();
    sEngineStartParams params;
    params.data_folder = "Data";
    Engine::cFileManager files(params, install.wstring());
    Engine::cResourceManager resources;
    Engine::cConstants constants("sys/constants.xml");

    g_game = new cGame;
    // The shipped scenario and the tutorial give way to the scenario measured below.
    delete cGameplay::getInstance();
    delete cTutorialManager::getInstance();
    // The game's own farm scene (with its warehouse) and production area give way to the doubles.
    delete cFarm::getInstance();
    delete cManufacture::getInstance();
    // The game's own farm (with its warehouse) and market scenes give way to the doubles.
    delete cMarket::getInstance();
    GridMarket market;
    IdleManufacture manufacture;
    IdleFarm farm;
    RoomyWareHouse warehouse;
    seedGameRandom(7);
    fillBusyGame(market);
    // Ten seconds of play spread the customers over the square and the counters.
    for (int frame = 0; frame < 600; ++frame)
        g_game->runFrame(kFrame);

    // The scenario and the running level; the busy game's frame runs without either until they are
    // asked for (no level is announced and the timeline is due only when its clock is put back).
    const std::string scenario = bench::scenarioText(kScenarioEvents);
    const auto scenario_tree = Engine::cXML::fromBytes(scenario, cGameplay::kFileName);
    new cGameplay(*scenario_tree);
    sGameState::instance()->m_scenario_clock = 0.0f;
    const auto level_tree = Engine::cXML::fromBytes(bench::levelText(kNestedEvents), cGameplay::kFileName);
    sLevelAvailableEvent level;
    level.load(*level_tree);
    level.execute();
    sGameState::instance()->m_level_announced = 0;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kFramesPerRound = 100;
    const double frame = bestSecondsOf(20, [] {
                             for (int i = 0; i < kFramesPerRound; ++i)
                                 busyFrame();
                         }) /
                         kFramesPerRound;
    const double scenario_frame = bestSecondsOf(20, [] {
                                      for (int i = 0; i < kFramesPerRound; ++i)
                                          scenarioFrame();
                                  }) /
                                  kFramesPerRound;
    const double level_frame = bestSecondsOf(20, [] {
                                   for (int i = 0; i < kFramesPerRound; ++i)
                                       levelFrame();
                               }) /
                               kFramesPerRound;
    const double copy = bestSecondsOf(20, [] {
        sGameState copy = *sGameState::instance();
        benchmark::DoNotOptimize(copy);
    });
    int queuing = 0;
    for (const sCustomerState& customer : sGameState::instance()->m_customers)
        queuing += customer.state == sCustomerState::kAtCounter ? 1 : 0;
    std::printf("simulation frame with %zu customers (%d queuing): %.2f us; copy of the game state: %.2f us; "
                "ratio %.2f (goal: under 50 us a frame)\n",
                sGameState::instance()->m_customers.size(), queuing, frame * 1e6, copy * 1e6, frame / copy);
    std::printf("with a scenario of %d events, one due each frame: %.2f us, ratio %.2f; with a running level "
                "of %d nested events, one due each frame: %.2f us, ratio %.2f (goal: under 50 us a frame)\n",
                kScenarioEvents, scenario_frame * 1e6, scenario_frame / copy, kNestedEvents, level_frame * 1e6,
                level_frame / copy);
    delete g_game;
    return 0;
}
