// A still frame of the farm past the tutorial, with the pointer resting on the greyed Tools button and
// its tip standing in full, against the same still frame with the pointer resting on free grass and no
// tip: one whole logic frame each (the clock moved by a frame and a draw due, the update passes and the
// draw pass on the recording device). Nothing moves on the farm: the scenario is stopped, the farmer
// stands, no step shows. Goal: a tip that stands still costs a still frame nothing (ratio at most 1.05).
//
// The two take turns in rounds, so that a burst of load on the machine meets both, and each keeps the
// median of its frames. The bench checks that it measures what it names: the tip stands in full in every
// frame measured with it, and none shows in the frames without it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/HeadlessEngine.h"
#include "engine/devices/cSound.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "game/farm/cFarm.h"
#include "game/play/cGame.h"
#include "game/scenario/cGameplay.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"
#include "platform/input/InputDevices.h"
#include "engine/devices/cInput.h"

namespace
{

// The clock's step of a logic frame: a frame at 60 frames a second, in whole milliseconds.
constexpr std::uint32_t kFrameMs = 17;
// Free grass right of the last row of plots, where the pointer rests without a tip.
const Vector2 kGrass(700.0f, 470.0f);

platform::FakeClock* g_clock = nullptr;
platform::ScriptedWindow* g_window = nullptr;

platform::gpu::RecordingDevice* recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

void logicFrame()
{
    g_clock->advance(kFrameMs);
    Engine::iTime::getInstance()->setFrameDue(true);
    if (platform::gpu::RecordingDevice* device = recordingDevice())
        device->clearLog();
    Engine::iLogic::getInstance()->frame();
}

// The pointer moved to the point, as the mouse moves it.
void restPointerAt(const Vector2& point)
{
    g_window->setCursor(int(point.x), int(point.y));
    if (auto* input = dynamic_cast<Engine::cInput*>(Engine::iInput::getInstance()))
        input->source().devices().mouseMotion(1, 0, 0);
    logicFrame();
}

cFarm::ShopButton& toolsButton()
{
    return *cFarm::getInstance()->getInstrumentBuyButton();
}

bool tipStands()
{
    return toolsButton().getTipAlpha() >= 1.0f && toolsButton().getTipBack()->isVisible();
}

bool noTip()
{
    return toolsButton().getTipAlpha() <= 0.0f && !toolsButton().getTipBack()->isVisible();
}

// The seconds of each of the frames, and whether every one was in the state wanted.
std::vector<double> timeStillFrames(int count, bool (*in_state)(), bool& held)
{
    std::vector<double> seconds;
    for (int i = 0; i < count; ++i)
    {
        const auto start = bench::Clock::now();
        logicFrame();
        seconds.push_back(bench::secondsSince(start));
        held = held && in_state();
    }
    return seconds;
}

void BM_StillFrameWithoutATip(benchmark::State& bench_state)
{
    restPointerAt(kGrass);
    for (int i = 0; i < 60; ++i)
        logicFrame();
    for (auto _ : bench_state)
        logicFrame();
}
BENCHMARK(BM_StillFrameWithoutATip)->Unit(benchmark::kMicrosecond);

void BM_StillFrameWithAStandingTip(benchmark::State& bench_state)
{
    restPointerAt(toolsButton().getPosition());
    for (int i = 0; i < 60; ++i)
        logicFrame();
    for (auto _ : bench_state)
        logicFrame();
}
BENCHMARK(BM_StillFrameWithAStandingTip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string user = bench::makeTemporaryUserFolder("standing_tip_bench");
    if (user.empty())
        return 1;
    platform::FakeClock clock;
    g_clock = &clock;
    sEngineStartParams params = bench::headlessEngineParams(clock);
    g_window = dynamic_cast<platform::ScriptedWindow*>(params.window);
    Engine::iEngine* engine = Engine::createEngine(&params);
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
        Engine::cSound::registerLoader(*resources);
    auto* profile = new Engine::cProfile(L"Bench");
    // Past the tutorial (its lessons and the first tasks done), the tool shop not yet open.
    sGameState& state = *sGameState::instance();
    state.reset(true);
    state.m_completed_levels = 7;
    state.m_tutorial_states.fill(2);
    state.m_market_flag = 0;
    state.m_seeds_flag = 0;
    state.m_tools_flag = 1;
    // The game object loads the player's save.
    saveGame();
    state.reset(true);
    auto* game = new cGame;
    // A still farm: no letter flies in, no level window opens.
    delete cGameplay::getInstance();
    platform::gpu::RecordingDevice* device = recordingDevice();
    for (int i = 0; i < 10; ++i)
        logicFrame();
    if (!device || !cFarm::getInstance() || !toolsButton().isVisible() || !toolsButton().isGreyed() ||
        toolsButton().getTipTexts().empty())
    {
        std::fprintf(stderr, "standing_tip_bench: no recording device, farm or greyed Tools button with a tip\n");
        return 1;
    }
    device->setKeepVertices(false);
    restPointerAt(kGrass);
    for (int i = 0; i < 120; ++i)
        logicFrame();

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    constexpr int kRounds = 15;
    constexpr int kFrames = 200;
    std::vector<double> with_tip;
    std::vector<double> without_tip;
    bool held = true;
    for (int round = 0; round < kRounds; ++round)
    {
        restPointerAt(kGrass);
        for (int i = 0; i < 60 && !noTip(); ++i)
            logicFrame();
        const std::vector<double> plain = timeStillFrames(kFrames, &noTip, held);
        without_tip.insert(without_tip.end(), plain.begin(), plain.end());
        restPointerAt(toolsButton().getPosition());
        for (int i = 0; i < 120 && !tipStands(); ++i)
            logicFrame();
        const std::vector<double> tipped = timeStillFrames(kFrames, &tipStands, held);
        with_tip.insert(with_tip.end(), tipped.begin(), tipped.end());
    }
    if (!held)
    {
        std::fprintf(stderr, "standing_tip_bench: the tip did not stand in every frame measured with it, or "
                             "showed in a frame measured without it\n");
        return 1;
    }
    const double plain = bench::median(without_tip);
    const double tipped = bench::median(with_tip);
    std::printf("still frame: without a tip %.1f us, with the Tools tip standing %.1f us: ratio %.3f "
                "(goal: at most 1.05)\n",
                plain * 1e6, tipped * 1e6, tipped / plain);
    delete game;
    Engine::cView::deleteQueued();
    delete profile;
    delete engine;
    std::filesystem::remove_all(user);
    return 0;
}
