// The HUD's widgets and the seed, tool and building shops built from their shipped layouts (trees and
// pictures cached, as from the second game on), each against raw expat parsing the same layout file with
// empty handlers, goal under 2 ms each; and one logic frame of the open building shop with its ten
// previews animating, beside the same frame with the previews standing still.
//
// The HUD's widgets are read again from their layout into the HUD's existing widget objects: the HUD
// builds the scenes too, whose figures are the farm and market benchmarks' own. A shop is deleted and
// built afresh, as a scene is. Runs on the recording device over the build's data folder, with the user
// folder in a temporary folder; the game object is built without a player profile.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ExpatBaseline.h"
#include "bench/HeadlessGame.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cView.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "platform/gpu/RecordingDevice.h"

namespace
{

constexpr std::uint32_t kFrameMs = 16;

struct sBuild
{
    const char* name;
    const char* layout;
    std::function<void()> build;
};

void reloadHudWidgets()
{
    Engine::iXML* root = Engine::iResourceManager::getInstance()->getXML(cGameView::kLayoutFile);
    cGameView::getInstance()->load(*root);
    root->release();
}

void rebuildSeedShop()
{
    delete cSeedMarket::getInstance();
    Engine::cView::deleteQueued();
    new cSeedMarket(cFarm::getInstance());
}

void rebuildToolShop()
{
    delete cInstrumentMarket::getInstance();
    Engine::cView::deleteQueued();
    new cInstrumentMarket(cFarm::getInstance());
}

// The shop is a top-level view of its own; the production area lets go of it when it is gone.
void rebuildBuildingShop()
{
    delete cBuildingMarket::getInstance();
    Engine::cView::deleteQueued();
    new cBuildingMarket(nullptr, -1);
}

const std::vector<sBuild>& builds()
{
    static const std::vector<sBuild> list = {
        {"hud widgets", cGameView::kLayoutFile, reloadHudWidgets},
        {"seed shop", cSeedMarket::kLayoutFile, rebuildSeedShop},
        {"tool shop", cInstrumentMarket::kLayoutFile, rebuildToolShop},
        {"building shop", cBuildingMarket::kLayoutFile, rebuildBuildingShop},
    };
    return list;
}

// The data folder keeps the folder "GameUI"; the game asks for "gameUI/...".
std::string layoutBytes(const char* layout)
{
    std::string name = layout;
    if (name.rfind("gameUI/", 0) == 0)
        name.replace(0, 7, "GameUI/");
    return bench::dataFileBytes(name);
}

void BM_RawExpat(benchmark::State& state)
{
    const sBuild& build = builds()[std::size_t(state.range(0))];
    const std::string text = layoutBytes(build.layout);
    for (auto _ : state)
        benchmark::DoNotOptimize(benchsupport::rawExpat(text));
    state.SetLabel(build.name);
}
BENCHMARK(BM_RawExpat)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Build(benchmark::State& state)
{
    const sBuild& build = builds()[std::size_t(state.range(0))];
    for (auto _ : state)
        build.build();
    state.SetLabel(build.name);
}
BENCHMARK(BM_Build)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// ---- a frame of the building shop ----------------------------------------------------------------------

class cShopFrames
{
public:
    explicit cShopFrames(platform::FakeClock& clock) : m_clock(clock)
    {
        auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
        m_device = graphics ? dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
        if (m_device)
            m_device->setKeepVertices(false);
    }
    bool ok() const { return m_device && Engine::iLogic::getInstance() && Engine::iTime::getInstance(); }

    // One frame, drawn whatever the frame clock's rate says.
    void run()
    {
        m_device->clearLog();
        m_clock.advance(kFrameMs);
        Engine::iTime::getInstance()->setFrameDue(true);
        Engine::iLogic::getInstance()->frame();
    }

    // Opens the shop with every listed building on offer and waits until it has slid in.
    void openShop()
    {
        sGameState& state = *sGameState::instance();
        state.m_money = 100000000;
        state.m_manufacture_experience = 100000000;
        for (std::int32_t& points : state.m_product_experience)
            points = 100000000;
        cBuildingMarket& shop = *cBuildingMarket::getInstance();
        shop.open();
        for (int i = 0; i < 1000 && shop.isMoving(); ++i)
            run();
    }

    // The ten previews held under the cursor (so each turns through its animation and grows), or let go.
    void holdPreviews(bool held)
    {
        const cBuildingMarket& shop = *cBuildingMarket::getInstance();
        for (int type = 0; type < cBuildingMarket::kListedTypeCount; ++type)
        {
            Engine::cAnimButton* preview = shop.getSlot(type).preview;
            preview->show();
            preview->enable();
            preview->setState(held ? Engine::cButtonPrototype::StateHover : Engine::cButtonPrototype::StateNormal);
        }
        for (int i = 0; i < 60; ++i)
            run();
    }

    // The median of many frames, in microseconds.
    double medianFrame(int frames)
    {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i)
        {
            const auto start = bench::Clock::now();
            run();
            times.push_back(bench::secondsSince(start) * 1e6);
        }
        return bench::median(times);
    }

private:
    platform::FakeClock& m_clock;
    platform::gpu::RecordingDevice* m_device = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("shops_bench");
    if (!headless.ok() || !cGameView::getInstance() || !cFarm::getInstance() || !cBuildingMarket::getInstance())
    {
        std::fprintf(stderr, "the game was not built: build the data folder first (target farm)\n");
        return 1;
    }
    // The first building reads the layouts and pictures into the cache.
    for (const sBuild& build : builds())
        build.build();

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // The two measures take turns, so a burst of load on the machine meets both; each keeps its best.
    for (const sBuild& build : builds())
    {
        const std::string text = layoutBytes(build.layout);
        const bench::sFastestPair best = bench::fastestAlternating(
            100, [&] { benchmark::DoNotOptimize(benchsupport::rawExpat(text)); }, build.build);
        std::printf("%-14s raw expat %.3f ms, built %.3f ms: ratio %.1f (goal: under 2 ms)\n", build.name,
                    best.baseline * 1e3, best.measured * 1e3, best.ratio());
    }

    cShopFrames frames(headless.clock());
    if (!frames.ok())
    {
        std::fprintf(stderr, "the engine has no logic on the recording device\n");
        return 1;
    }
    frames.openShop();
    frames.holdPreviews(false);
    const double still = frames.medianFrame(300);
    frames.holdPreviews(true);
    const double animating = frames.medianFrame(300);
    std::printf("building shop frame: previews still %.1f us, ten previews animating %.1f us: ratio %.2f\n", still,
                animating, animating / still);

    // The shop built last is not the production area's own: it goes here, before the game.
    delete cBuildingMarket::getInstance();
    Engine::cView::deleteQueued();
    return 0;
}
