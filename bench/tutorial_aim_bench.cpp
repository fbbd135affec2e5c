// Opening a lesson bubble whose arrow aims at a control of the shipped farm: the arrow's side and the
// place of its tip are chosen once per opening, over the control's picture and what lies within the
// arrow's reach of it (the warehouse's sign between the well, the tools and the warehouse; the well,
// the largest picture a step points at). Against the same bubble opened at a point of the screen, which
// chooses nothing. Goal: an opening within a frame at 60 frames a second (under 16 ms), so that a step
// never makes the game stutter.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary
// folder; the game object is built without a player profile (nothing is loaded or saved). The sign is
// put on screen as a player sees it (a farm of the level its next upgrade needs, with the money for
// it), and each measure first checks that its bubble opens: a bubble that waits for a target not shown
// opens nothing, and its figure would be of nothing.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchSupport.h"
#include "bench/HeadlessGame.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The warehouse's hint: an information step, so that no condition closes it.
constexpr int kStep = 44;

// Opens the bubble and says whether it showed; closes it again.
bool openAndClose(Engine::cView* target, const Vector2& point)
{
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    tutorial.showInfoStep(kStep, target, point, false);
    const bool opened = tutorial.getCurrentStep() == kStep;
    tutorial.finishStep(false);
    // What a frame would do between two openings: the bubble's fades end.
    tutorial.getCommonTooltip().hide();
    Engine::cView::deleteQueued();
    return opened;
}

// The warehouse offers its next level: the farm reaches the level it needs and holds the money.
void putTheWarehouseSignOnScreen()
{
    sGameState& state = *sGameState::instance();
    state.m_farm_experience = 1000000;
    state.setMoney(1000000, false);
    cWareHouse::getInstance()->refreshUpgradeUi();
}

Engine::cView* warehouseSign()
{
    return cWareHouse::getInstance()->getUpgradeWidgets().getButton();
}

Engine::cView* well()
{
    return cWaterSource::getInstance();
}

void BM_OpenAtAPoint(benchmark::State& state)
{
    for (auto _ : state)
        openAndClose(nullptr, Vector2(400.0f, 300.0f));
}
BENCHMARK(BM_OpenAtAPoint)->Unit(benchmark::kMicrosecond);

void BM_OpenAtTheWarehouseSign(benchmark::State& state)
{
    for (auto _ : state)
        openAndClose(warehouseSign(), Vector2());
}
BENCHMARK(BM_OpenAtTheWarehouseSign)->Unit(benchmark::kMicrosecond);

void BM_OpenAtTheWell(benchmark::State& state)
{
    for (auto _ : state)
        openAndClose(well(), Vector2());
}
BENCHMARK(BM_OpenAtTheWell)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("tutorial_aim_bench");
    if (!headless.ok() || !cTutorialManager::getInstance() || !cWareHouse::getInstance() || !well())
    {
        std::fprintf(stderr, "tutorial_aim_bench: the game, its tutorial or its farm was not built\n");
        return 1;
    }
    putTheWarehouseSignOnScreen();
    if (!warehouseSign()->isVisible() || !openAndClose(warehouseSign(), {}) || !openAndClose(well(), {}) ||
        !openAndClose(nullptr, Vector2(400.0f, 300.0f)))
    {
        std::fprintf(stderr, "tutorial_aim_bench: a bubble measured does not open (the warehouse sign %s)\n",
                     warehouseSign()->isVisible() ? "shows" : "is not on screen");
        return 1;
    }
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // The two measures of each pair take turns, so a burst of load on the machine meets both; each
    // keeps its best.
    const auto atAPoint = [] { openAndClose(nullptr, Vector2(400.0f, 300.0f)); };
    const bench::sFastestPair sign = bench::fastestAlternating(50, atAPoint, [] { openAndClose(warehouseSign(), {}); });
    std::printf("warehouse sign  at a point %.3f ms, at the sign %.3f ms: ratio %.1f (goal: under 16 ms)\n",
                sign.baseline * 1e3, sign.measured * 1e3, sign.ratio());
    const bench::sFastestPair at_well = bench::fastestAlternating(50, atAPoint, [] { openAndClose(well(), {}); });
    std::printf("well            at a point %.3f ms, at the well %.3f ms: ratio %.1f (goal: under 16 ms)\n",
                at_well.baseline * 1e3, at_well.measured * 1e3, at_well.ratio());
    return 0;
}
