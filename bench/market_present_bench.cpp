// The market square with customers walking, drawn by the OpenGL device on a real window, frame after
// frame as the program draws it: the same customers on the same paths in every run (a seeded game on a
// fake clock, 60 frames a second), so that a change of a tenth in what a frame costs can be told apart.
// Against a bare window's clear and swap of a window of the same size in the same run, alternating.
// Figures are the CPU time of the whole process a frame (goal: the market under 3 times the bare window
// redrawing). Also reported, for the frames that were presented: the changed pixels a frame and the
// pixels the quads shade inside them (a quad drawn under a changed rectangle shades its part of it).
// Run it under a virtual X server with Mesa's software renderer, as bench/still_screen_cpu.sh does:
//   bench/measure-env.sh build-release/bench/market_present_bench

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/HeadlessGame.h"
#include "bench/StockedMarket.h"
#include "engine/devices/graphics/FrameChange.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iTime.h"
#include "game/economy/cMarket.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/scenario/cGameplay.h"
#include "game/simulation/GameRandom.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "platform/MemoryReuse.h"
#include "platform/gpu/BareGlWindow.h"
#include "platform/gpu/PixelRects.h"
#include "platform/gpu/SoftwareRasteriser.h"

namespace
{

constexpr std::uint32_t kFrameMs = 17;
// About as many as a market of the second level holds at its busiest.
constexpr std::size_t kCustomers = 14;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFramesARound = 600;
constexpr int kRounds = 5;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

sGameState& state()
{
    return *sGameState::instance();
}

Engine::cGraphics& graphics()
{
    return dynamic_cast<Engine::cGraphics&>(*Engine::iGraphics::getInstance());
}

// Every stall stocked and priced, nothing left for the tutorial or the awards to stop the game for.
void stockTheMarket()
{
    sGameState& game = state();
    bench::finishLessonsAndAwards(game);
    bench::openEveryCounter(game);
    cMarket& market = *cMarket::getInstance();
    market.refreshCounters();
    bench::stockEveryShelf(game);
    market.refreshCounters();
    game.m_customers.clear();
    game.m_customer_timer = game.m_price_revision_timer = 1.0e9f;
}

// A new customer comes in whenever one has left, so that the square stays as busy.
void keepCustomersComing()
{
    cMarket& market = *cMarket::getInstance();
    static int next = 0;
    while (state().m_customers.size() < kCustomers)
    {
        const int product = cGameTables::getMarketProducts()[(next * 7) % 18];
        const std::int32_t spawn = market.randomSpawnPoint();
        market.spawnCustomer(next % 6, product, spawn, market.randomPointNear(spawn), -1, Vector2(), false, 0, 0,
                             market.getCustomerWaitTimeout(), 0.0f, false);
        ++next;
    }
}

struct sFrameFigures
{
    int frames = 0;
    int presents = 0;
    double cpu = 0.0;
    double changed_pixels = 0.0;
    double shaded_pixels = 0.0;
};

// One round of market frames, each timed alone; the figures of what changed are taken between frames.
void marketFrames(platform::FakeClock& clock, sFrameFigures& figures)
{
    std::vector<Engine::sQuadFootprint> shown;
    for (int i = 0; i < kFramesARound; ++i)
    {
        keepCustomersComing();
        clock.advance(kFrameMs);
        Engine::iTime::getInstance()->setFrameDue(true);
        const double start = processSeconds();
        Engine::iLogic::getInstance()->frame();
        figures.cpu += processSeconds() - start;
        ++figures.frames;
        if (graphics().isShowingStillFrame())
            continue;
        ++figures.presents;
        // The device's batcher now holds the quads of the frame shown before this one (drawn), and
        // `shown` those of the frame before that: what the drawn frame changed, and what it shaded there.
        const std::vector<Engine::sQuadFootprint>& drawn = graphics().batcher().footprints();
        if (!shown.empty() && !drawn.empty())
        {
            if (const auto areas = Engine::changedAreas(shown, drawn, kWidth, kHeight))
                for (const platform::gpu::PixelRect& area : *areas)
                {
                    figures.changed_pixels += double(platform::gpu::areaOf(area));
                    for (const Engine::sQuadFootprint& quad : drawn)
                        figures.shaded_pixels += double(platform::gpu::areaOf(platform::gpu::intersectionOf(
                            Engine::pixelsOf(quad, kWidth, kHeight), area)));
                }
        }
        shown = drawn;
    }
}

double bareWindowFrames(platform::gpu::BareGlWindow& bare)
{
    // The window is mapped and its first frames drawn before the timing starts.
    bare.waitForEvents(100);
    for (int i = 0; i < 30; ++i)
        bare.clearAndSwap();
    const double start = processSeconds();
    for (int i = 0; i < kFramesARound; ++i)
        bare.clearAndSwap();
    return (processSeconds() - start) / kFramesARound;
}

} // namespace

int main()
{
    // As the program does, so that the device's draws cost here what they cost there.
    platform::keepFreedMemoryForReuse();
    platform::gpu::rasteriseOnDrawingThread();
    std::optional<bench::HeadlessGame> headless;
    try
    {
        headless.emplace("market_present_bench", /*on_window=*/true);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "No window for the game: %s\n", error.what());
        return 1;
    }
    if (!headless->ok() || std::string(graphics().getDevice().name()) == "recording")
    {
        std::fprintf(stderr, "The engine did not draw on a window; run it under an X server.\n");
        return 1;
    }
    platform::FakeClock& clock = headless->clock();
    // Without the scenario's timeline no window of its own comes up over the square.
    delete cGameplay::getInstance();
    stockTheMarket();
    cGameView::getInstance()->showMarket();
    seedGameRandom(3);
    // The engine's window and context, made current again after each round of the bare window's.
    SDL_Window* const game_window = SDL_GL_GetCurrentWindow();
    const SDL_GLContext game_context = SDL_GL_GetCurrentContext();
    std::unique_ptr<platform::gpu::BareGlWindow> bare;
    try
    {
        bare = std::make_unique<platform::gpu::BareGlWindow>(kWidth, kHeight);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "No bare window: %s\n", error.what());
        return 1;
    }
    bare->show(false);
    SDL_GL_MakeCurrent(game_window, game_context);
    // Ten seconds of play spread the customers over the square.
    sFrameFigures warm_up;
    marketFrames(clock, warm_up);

    std::vector<double> bare_frames;
    sFrameFigures market;
    for (int round = 0; round < kRounds; ++round)
    {
        SDL_HideWindow(game_window);
        bare->show(true);
        bare->makeCurrent();
        bare_frames.push_back(bareWindowFrames(*bare));
        bare->show(false);
        SDL_ShowWindow(game_window);
        SDL_GL_MakeCurrent(game_window, game_context);
        marketFrames(clock, market);
    }
    const double bare_frame = bench::median(bare_frames);
    const double market_frame = market.cpu / market.frames;
    const int presents = std::max(market.presents, 1);
    std::printf("bare window clear and swap %.3f ms a frame (median of %d rounds of %d)\n", bare_frame * 1e3,
                kRounds, kFramesARound);
    std::printf("market, %zu customers: %.3f ms a frame over %d frames, %d presented: ratio %.2f (goal: "
                "under 3)\n",
                state().m_customers.size(), market_frame * 1e3, market.frames, market.presents,
                market_frame / bare_frame);
    std::printf("a present changes %.0f pixels and shades %.0f inside them (%.2f layers)\n",
                market.changed_pixels / presents, market.shaded_pixels / presents,
                market.changed_pixels > 0 ? market.shaded_pixels / market.changed_pixels : 0.0);

    bare.reset();
    // The game's objects are freed on its own context.
    SDL_GL_MakeCurrent(game_window, game_context);
    return 0;
}
