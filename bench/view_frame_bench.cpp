// One logic frame over 5,000 views, each in the update set, the absolute-update set and the draw
// set (50 top-level views of 100 views each), against a plain loop over the same objects that calls
// one virtual function each. Figures are CPU time in nanoseconds per view.
//
// The frame runs on the recording device with a frame clock on a fake clock, so it never sleeps.
// Two kinds of drawing: a draw function that only counts (what the view sets cost), and one that
// queues one sprite quad per view on the renderer (the draw queue as a screen uses it).
// The separate passes are measured too, to show where a frame's time goes, and a frame after one
// view was hidden and shown again (the sets changed since the last frame).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/sQuad.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"

namespace
{

constexpr int kViews = 5000;
constexpr int kRoots = 50;

std::uint64_t g_counter = 0;
Engine::cGraphics* g_graphics = nullptr;

void drawNothing(Engine::cControl&) { ++g_counter; }

void drawOneQuad(Engine::cControl&)
{
    Engine::sQuad quad;
    g_graphics->drawQuad(quad, nullptr, 0, 0);
}

class BenchView : public Engine::cView
{
public:
    using cView::cView;

    void update() override { ++m_updates; }
    void absoluteUpdate() override { ++m_absolute_updates; }
    // In the draw set while shown, like a control.
    void onShow() override
    {
        joinDrawSetWith(reinterpret_cast<Engine::cControl*>(static_cast<cView*>(this)), m_depth, m_draw);
        cView::onShow();
    }
    void onHide() override
    {
        leaveDrawSet();
        cView::onHide();
    }

    float m_depth = 0;
    DrawFunction m_draw = nullptr;
    std::uint64_t m_updates = 0;
    std::uint64_t m_absolute_updates = 0;
};

// 5,000 views, shown, enabled and absolute-enabled, in the draw set at depths 0 to 9.
struct Views
{
    explicit Views(Engine::cView::DrawFunction draw)
    {
        all.reserve(kViews);
        for (int r = 0; r < kRoots; ++r)
        {
            auto* root = new BenchView(nullptr);
            roots.push_back(root);
            all.push_back(root);
            for (int c = 1; c < kViews / kRoots; ++c)
                all.push_back(new BenchView(root));
        }
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            BenchView* view = all[i];
            view->m_depth = float((i * 7) % 10);
            view->m_draw = draw;
            view->enable();
            view->absoluteEnable();
        }
        for (BenchView* root : roots)
            root->show();
        for (BenchView* view : all)
            view->show();
    }
    ~Views()
    {
        for (BenchView* root : roots)
            delete root;
    }

    std::vector<BenchView*> roots;
    std::vector<BenchView*> all;
};

// A renderer on the recording device, a frame clock on a fake clock and the logic.
struct Frame
{
    Frame()
    {
        params.window = &window;
        graphics = std::make_unique<Engine::cGraphics>(params);
        g_graphics = graphics.get();
        device = dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice());
        device->setKeepVertices(false);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
    }
    ~Frame()
    {
        logic.reset();
        timer.reset();
        g_graphics = nullptr;
        graphics.reset();
    }

    // Not timed: the log of the recording device and the clock's step.
    void prepare()
    {
        device->clearLog();
        clock.advance(10);
        timer->setFrameDue(true);
    }
    void run() { logic->frame(); }

    platform::ScriptedWindow window;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    platform::gpu::RecordingDevice* device = nullptr;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
};

void virtualLoop(const std::vector<BenchView*>& views)
{
    for (Engine::cView* view : views)
        view->update();
    benchmark::ClobberMemory();
}

void perView(benchmark::State& state)
{
    state.counters["per_view"] = benchmark::Counter(double(state.iterations()) * kViews,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VirtualLoop(benchmark::State& state)
{
    Views views(&drawNothing);
    for (auto _ : state)
        virtualLoop(views.all);
    perView(state);
}
BENCHMARK(BM_VirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_UpdatePass(benchmark::State& state)
{
    Views views(&drawNothing);
    for (auto _ : state)
        Engine::cViewRegistry::get().runUpdatePass();
    perView(state);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMicrosecond);

void BM_AbsoluteUpdatePass(benchmark::State& state)
{
    Views views(&drawNothing);
    for (auto _ : state)
        Engine::cViewRegistry::get().runAbsoluteUpdatePass();
    perView(state);
}
BENCHMARK(BM_AbsoluteUpdatePass)->Unit(benchmark::kMicrosecond);

void BM_DrawPass(benchmark::State& state)
{
    Views views(&drawNothing);
    for (auto _ : state)
        Engine::cView::drawAll();
    perView(state);
}
BENCHMARK(BM_DrawPass)->Unit(benchmark::kMicrosecond);

void runFrames(benchmark::State& state, Engine::cView::DrawFunction draw)
{
    Frame frame;
    Views views(draw);
    for (auto _ : state)
    {
        state.PauseTiming();
        frame.prepare();
        state.ResumeTiming();
        frame.run();
    }
    perView(state);
}

void BM_LogicFrameCountingDraws(benchmark::State& state) { runFrames(state, &drawNothing); }
BENCHMARK(BM_LogicFrameCountingDraws)->Unit(benchmark::kMicrosecond);

void BM_LogicFrameQueueingQuads(benchmark::State& state) { runFrames(state, &drawOneQuad); }
BENCHMARK(BM_LogicFrameQueueingQuads)->Unit(benchmark::kMicrosecond);

// Best of several batches, in nanoseconds per view.
template <class Body> double best(int batches, int runs, Body&& body, Frame* frame = nullptr)
{
    using Clock = std::chrono::steady_clock;
    double best_ns = 1e30;
    for (int b = 0; b < batches; ++b)
    {
        std::chrono::duration<double> took{0};
        for (int r = 0; r < runs; ++r)
        {
            if (frame)
                frame->prepare();
            const auto start = Clock::now();
            body();
            took += Clock::now() - start;
        }
        best_ns = std::min(best_ns, took.count() / runs / kViews * 1e9);
    }
    return best_ns;
}

void report(const char* what, double ns, double baseline)
{
    std::printf("%-36s %7.2f ns/view  %6.1f x the virtual loop\n", what, ns, ns / baseline);
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    constexpr int kBatches = 9;
    constexpr int kRuns = 50;
    double baseline = 0;
    {
        Views views(&drawNothing);
        baseline = best(kBatches, kRuns, [&] { virtualLoop(views.all); });
        std::printf("%-36s %7.2f ns/view\n", "baseline: one virtual call a view", baseline);
        Engine::cViewRegistry& sets = Engine::cViewRegistry::get();
        report("absolute-update pass", best(kBatches, kRuns, [&] { sets.runAbsoluteUpdatePass(); }), baseline);
        report("update pass", best(kBatches, kRuns, [&] { sets.runUpdatePass(); }), baseline);
        report("draw pass (counting draws)", best(kBatches, kRuns, [&] { Engine::cView::drawAll(); }), baseline);
    }
    {
        Frame frame;
        const double empty = best(kBatches, kRuns, [&] { frame.run(); }, &frame) * kViews / 1000.0;
        std::printf("%-36s %7.2f us a frame\n", "logic frame without views", empty);
    }
    {
        Frame frame;
        Views views(&drawNothing);
        report("logic frame (counting draws)", best(kBatches, kRuns, [&] { frame.run(); }, &frame), baseline);
    }
    {
        // One view hidden and shown again before each frame: the sets changed, so the frame walks
        // them afresh.
        Frame frame;
        Views views(&drawNothing);
        BenchView* toggled = views.all[kViews / 2];
        report("logic frame, one view re-shown", best(kBatches, kRuns, [&] {
                   toggled->hide();
                   toggled->show();
                   frame.run();
               }, &frame), baseline);
    }
    {
        Frame frame;
        Views views(&drawOneQuad);
        report("logic frame (one quad a view)", best(kBatches, kRuns, [&] { frame.run(); }, &frame), baseline);
    }
    std::printf("(%d views; each view: one update, one absolute update, one draw; draws %llu counted)\n", kViews,
                static_cast<unsigned long long>(g_counter));
    return 0;
}
