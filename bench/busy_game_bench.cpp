// A busy game on the shipped data with every real scene, on the recording device and a fake clock: 70
// plots growing, 6 stalls stocked, 30 customers on the square, 10 production buildings working and the
// farmer walking. Measured:
// - one simulation frame (cGame::runFrame) (goal: under 50 us);
// - one whole logic frame, the clock moved by a frame and a draw due as at 60 frames a second: the
//   absolute-update and update passes over every view (the game's simulation runs in the game's
//   update) and the draw pass on the recording device (goal: under 1 ms). The bench checks that the
//   frames did that work: the game's time moved and the device recorded draws;
// - building the game from the player's save: the game object loads the save, reads its tables and
//   builds every scene, pictures cached as from the second game on (goal: under 50 ms).
// Baselines in the same run: one copy of the whole game-state record (frames), and raw expat over
// "Game.xml" plus a plain read of the save (building).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "bench/HeadlessEngine.h"
#include "bench/StockedMarket.h"
#include "engine/devices/cSound.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "game/simulation/GameRandom.h"
#include "game/state/SaveGame.h"
#include "game/play/cGame.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "platform/FakeClock.h"
#include "platform/gpu/RecordingDevice.h"

namespace
{

constexpr float kFrame = 1.0f / 60.0f;
// The clock's step of a logic frame: a frame at 60 frames a second, in whole milliseconds.
constexpr std::uint32_t kFrameMs = 17;
constexpr int kCustomers = 30;

sGameState& state()
{
    return *sGameState::instance();
}

// The farmer on a long walk across the farm; called again whenever he arrives.
void keepFarmerWalking()
{
    sGameState& game = state();
    if (game.m_person_position != game.m_walk_target)
        return;
    game.m_walk_start = game.m_person_position;
    game.m_walk_target =
        game.m_person_position.x < 400.0f ? Vector2(600.0f, 420.0f) : Vector2(200.0f, 300.0f);
    game.m_walk_time = 0.0f;
    game.m_walk_duration = 60.0f;
}

void fillBusyGame()
{
    sGameState& game = state();
    bench::finishLessonsAndAwards(game);
    game.m_owned_field_count = game.m_field_limit = std::int32_t(kFieldCount);
    for (std::size_t i = 0; i < kFieldCount; ++i)
    {
        sFieldState& plot = game.m_fields[i];
        plot.crop = std::int32_t(1 + i % 12);
        plot.state = std::int32_t(i % 3);
        plot.water = 60.0f;
        plot.fertiliser = 100.0f;
        plot.stage_timer = 0.0f;
    }
    bench::openEveryCounter(game);
    for (std::size_t place = 0; place < kPlaceCount; ++place)
    {
        sProductionPlace& building = game.m_places[place];
        building.state = 1;
        building.type = std::int32_t(place);
        building.level = 0;
        building.loaded = building.loaded2 = 1000000;
    }
    game.m_customers.clear();
    game.m_customer_timer = game.m_price_revision_timer = 1.0e9f;
    keepFarmerWalking();
}

// The scenes shown again from the filled state; the stalls' shelves stocked and the customers spawned.
void refreshScenes()
{
    sGameState& game = state();
    cFarm::getInstance()->refreshAllFields();
    cMarket& market = *cMarket::getInstance();
    market.refreshCounters();
    bench::stockEveryShelf(game);
    market.refreshCounters();
    cManufacture::getInstance()->refresh();
    seedGameRandom(3);
    for (int i = int(game.m_customers.size()); i < kCustomers; ++i)
    {
        const int product = cGameTables::getMarketProducts()[i % 18];
        const std::int32_t spawn = market.randomSpawnPoint();
        market.spawnCustomer(i % 6, product, spawn, market.getWayPoint(spawn).pos, -1, Vector2(), false, 0, 0,
                             1.0e9f, 0.0f, false);
    }
}

// Frames of the kind given, keeping the game busy; the seconds each took. prepare runs before each
// frame, untimed.
template <class Frame, class Prepare = void (*)()>
std::vector<double> timeFrames(
    int count, Frame frame, Prepare prepare = [] {})
{
    std::vector<double> seconds;
    for (int i = 0; i < count; ++i)
    {
        keepFarmerWalking();
        if (state().m_customers.size() < kCustomers / 2)
            refreshScenes();
        prepare();
        const auto start = bench::Clock::now();
        frame();
        seconds.push_back(bench::secondsSince(start));
    }
    return seconds;
}

double copyOfTheState()
{
    std::vector<double> seconds;
    for (int i = 0; i < 200; ++i)
    {
        const auto start = bench::Clock::now();
        sGameState copy = state();
        benchmark::DoNotOptimize(copy);
        seconds.push_back(bench::secondsSince(start));
    }
    return bench::median(seconds);
}

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

cGame* g_game = nullptr;
platform::FakeClock* g_clock = nullptr;

platform::gpu::RecordingDevice* recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

// What a logic frame needs from outside, not timed: a frame's time on the clock, a draw due, and the
// device's log of the last frame emptied.
void prepareLogicFrame()
{
    g_clock->advance(kFrameMs);
    Engine::iTime::getInstance()->setFrameDue(true);
    if (platform::gpu::RecordingDevice* device = recordingDevice())
        device->clearLog();
}

void logicFrame()
{
    Engine::iLogic::getInstance()->frame();
}

void BM_SimulationFrame(benchmark::State& bench_state)
{
    for (auto _ : bench_state)
    {
        keepFarmerWalking();
        g_game->runFrame(kFrame);
    }
}
BENCHMARK(BM_SimulationFrame)->Unit(benchmark::kMicrosecond);

void BM_LogicFrame(benchmark::State& bench_state)
{
    for (auto _ : bench_state)
    {
        keepFarmerWalking();
        prepareLogicFrame();
        logicFrame();
    }
}
BENCHMARK(BM_LogicFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string user = bench::makeTemporaryUserFolder("busy_game_bench");
    if (user.empty())
        return 1;
    platform::FakeClock clock;
    g_clock = &clock;
    sEngineStartParams params = bench::headlessEngineParams(clock);
    Engine::iEngine* engine = Engine::createEngine(&params);
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
        Engine::cSound::registerLoader(*resources);
    auto* profile = new Engine::cProfile(L"Bench");
    sGameState::instance()->reset(true);
    g_game = new cGame;
    fillBusyGame();
    refreshScenes();
    platform::gpu::RecordingDevice* device = recordingDevice();
    if (!device)
    {
        std::fprintf(stderr, "The engine draws on no recording device.\n");
        return 1;
    }
    // The device keeps no copy of the vertices, as a real one uploads them.
    device->setKeepVertices(false);
    // A few seconds of play spread the customers over the square.
    for (int frame = 0; frame < 300; ++frame)
    {
        prepareLogicFrame();
        logicFrame();
    }

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    const double copy = copyOfTheState();
    const double simulation = bench::median(timeFrames(2000, [] { g_game->runFrame(kFrame); }));
    std::printf("simulation frame: %zu customers, %.2f us; copy of the game state %.2f us: ratio %.2f "
                "(goal: under 50 us)\n",
                state().m_customers.size(), simulation * 1e6, copy * 1e6, simulation / copy);
    // The logic frames must do a frame's work: the game's time moves and every frame draws.
    const double game_time_before = g_game->getGameTime();
    std::size_t fewest_draws = SIZE_MAX;
    const double logic = bench::median(timeFrames(
        2000,
        [&]
        {
            logicFrame();
            fewest_draws = std::min(fewest_draws, device->draws().size());
        },
        &prepareLogicFrame));
    const double game_seconds = g_game->getGameTime() - game_time_before;
    std::printf(
        "logic frame with view passes and drawing: %zu views, %.2f us: ratio %.2f to the copy, %.1f to "
        "the simulation frame (goal: under 1000 us); 2000 frames moved the game %.1f s, at least %zu "
        "draws a frame\n",
        Engine::cViewRegistry::get().viewCount(), logic * 1e6, logic / copy, logic / simulation, game_seconds,
        fewest_draws);
    if (game_seconds < 2000 * kFrame / 2 || g_game->getPauseCount() != 0 || fewest_draws == 0)
    {
        std::fprintf(stderr, "The logic frames did not run the game (pause %d) or drew nothing.\n",
                     g_game->getPauseCount());
        return 1;
    }

    // Building the game from the player's save, as the main menu's Start does.
    if (!saveGame())
        return 1;
    const std::string save_path =
        wideToNarrow(Engine::iFileManager::getInstance()->getUserFolder()) + savePath();
    const std::string tables = bench::dataFileBytes("Game.xml");
    std::vector<double> builds;
    std::vector<double> baselines;
    for (int round = 0; round < 15; ++round)
    {
        delete g_game;
        Engine::cView::deleteQueued();
        auto start = bench::Clock::now();
        benchmark::DoNotOptimize(benchsupport::rawExpat(tables));
        benchmark::DoNotOptimize(fileBytes(save_path));
        baselines.push_back(bench::secondsSince(start));
        start = bench::Clock::now();
        g_game = new cGame;
        builds.push_back(bench::secondsSince(start));
    }
    const double build = bench::median(builds);
    const double baseline = bench::median(baselines);
    std::printf(
        "game built from a save: %.2f ms; raw expat over Game.xml and a plain read of the save %.3f ms: "
        "ratio %.1f (goal: under 50 ms)\n",
        build * 1e3, baseline * 1e3, build / baseline);

    delete g_game;
    Engine::cView::deleteQueued();
    delete profile;
    delete engine;
    std::filesystem::remove_all(user);
    return 0;
}
