// Whole logic frames of the game's particle effects on the recording device, in nanoseconds per live
// particle, against a plain loop that does the same drop math over an array and queues the same quads.
//
// Three loads, each about 5,000 live particles at 60 frames a second on a fake clock:
//   - drops in steady state: lives of about 1 s, so about 80 births and deaths every frame;
//   - growth sparkles in steady state, whose depth changes every frame (the draw order re-sorts);
//   - drops with no births (they live far longer than the run).
// A digest of what the three loads draw over a few frames is printed too: a change that keeps the
// drawing the same keeps it.
// And the award celebration at its peak from the shipped files (nine comets with their tails and glows)
// with 50 flying money texts, in nanoseconds per drawn sprite and per whole frame.
// A frame is the update pass (emission, particle steps, reaping), the deletion of reaped particles and
// the draw pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/DrawDigest.h"
#include "bench/HeadlessEngine.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/sQuad.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/cAwardEffect.h"
#include "game/effects/cComet.h"
#include "game/effects/cFlyText.h"
#include "game/effects/cGlowEffect.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cSprinkleEffect.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/FakeFileManager.h"

namespace
{

constexpr int kLive = 5000;
// Two effects share the load: one effect holds at most 4,096 particles.
constexpr int kEffects = 2;
constexpr std::uint32_t kFrameMs = 16;

// The renderer on the recording device, the effect files, a frame clock on a fake clock and the logic.
struct Frame
{
    Frame()
    {
        params.window = &window;
        graphics = std::make_unique<Engine::cGraphics>(params);
        device = dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice());
        device->setKeepVertices(false);
        files.addShipped("effects/drops.xml",
                         "<E Visible=\"1\" Enable=\"1\" size=\"6,8\" Speed=\"0,-110\" LiveTime=\"0.9,1.1\" "
                         "Gravity=\"0,240\" RandAngle=\"55\" Frequency=\"2500\"/>");
        files.addShipped("effects/still.xml",
                         "<E Visible=\"1\" Enable=\"1\" size=\"6,8\" Speed=\"0,-1\" LiveTime=\"1000,1000\" "
                         "Gravity=\"0,0\" RandAngle=\"55\" Frequency=\"1000000\"/>");
        files.addShipped("effects/sparkles.xml",
                         "<E Visible=\"1\" Enable=\"1\" size=\"10,10\" UpSpeed=\"-14\" AngleSpeed=\"4.5\" "
                         "ECoeff=\"0.4\" Frequency=\"2500\" EffectLifeTime=\"100000\"><Configs><C Product=\"0\">"
                         "<Stages><S Radius=\"20\" RadiusSpeed=\"5\" Color=\"FFFFF7B0\" TargetColor=\"00F2B400\" "
                         "Live=\"0.9,1.1\"/></Stages></C></Configs></E>");
        resources = std::make_unique<Engine::cResourceManager>();
        timer = std::make_unique<Engine::cTimer>(clock);
        timer->setMinFps(1.0f);
        logic = std::make_unique<Engine::cLogic>();
        seedGameRandom(1);
    }
    ~Frame()
    {
        delete root;
        Engine::cView::deleteQueued();
        logic.reset();
        timer.reset();
        resources.reset();
        graphics.reset();
    }

    // Not timed: the log of the recording device and the clock's step.
    void prepare()
    {
        device->clearLog();
        clock.advance(kFrameMs);
        timer->setFrameDue(true);
    }
    void run() { logic->frame(); }
    void warmUp(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            prepare();
            run();
        }
    }

    platform::ScriptedWindow window;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    platform::gpu::RecordingDevice* device = nullptr;
    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
    Engine::cView* root = nullptr;
};

// The scene of one load, on the frame's root view.
void buildDrops(Frame& frame, const char* file, bool counted)
{
    frame.root = new Engine::cView(nullptr);
    frame.root->show();
    frame.root->enable();
    for (int i = 0; i < kEffects; ++i)
    {
        auto* effect = new cSprinkleEffect(frame.root, file);
        effect->setPosition(Vector2(200.0f + 400.0f * static_cast<float>(i), 400.0f));
        if (counted)
            effect->startCounted(kLive / kEffects);
        else
            effect->start(0.0f);
    }
}

void buildSparkles(Frame& frame)
{
    frame.root = new Engine::cView(nullptr);
    frame.root->show();
    frame.root->enable();
    for (int i = 0; i < kEffects; ++i)
    {
        auto* effect = new cGrowEffect(frame.root, "effects/sparkles.xml");
        effect->setup(0, 0, Vector3(200.0f + 400.0f * static_cast<float>(i), 300.0f, 10.0f));
        effect->start(0.0f);
    }
}

// The plain loop: the same drop math over an array, births replacing deaths, and one quad each.
struct PlainDrops
{
    struct Drop
    {
        Vector2 position;
        Vector2 speed;
        Vector2 size;
        float age = 0.0f;
        float life = 1.0f;
    };

    explicit PlainDrops(Engine::cGraphics& renderer) : graphics(renderer)
    {
        drops.resize(kLive);
        for (Drop& drop : drops)
            reset(drop);
    }
    void reset(Drop& drop)
    {
        drop.position = Vector2(400.0f, 400.0f);
        drop.speed = Vector2(0.0f, -110.0f);
        drop.speed.rotate(randomFloatInRange(-55.0f, 55.0f));
        drop.size = Vector2(6.0f, 8.0f);
        drop.age = 0.0f;
        drop.life = randomFloatInRange(0.9f, 1.1f);
    }
    void frame(float dt)
    {
        const Vector2 gravity(0.0f, 240.0f);
        for (Drop& drop : drops)
        {
            drop.speed += gravity * dt;
            drop.position += drop.speed * dt;
            drop.age += dt;
            const float t = drop.age / drop.life;
            const Vector2 size = Vector2(6.0f, 8.0f) * (1.0f + 2.0f * t);
            const float alpha = std::min(1.0f, 2.0f - 2.0f * t);
            Engine::sQuad quad;
            const std::uint32_t colour = (static_cast<std::uint32_t>(std::max(0.0f, alpha) * 255.0f) << 24) | 0xFFFFFF;
            quad.corner[0] = {drop.position.x - size.x / 2, drop.position.y - size.y / 2, colour};
            quad.corner[1] = {drop.position.x + size.x / 2, drop.position.y - size.y / 2, colour};
            quad.corner[2] = {drop.position.x - size.x / 2, drop.position.y + size.y / 2, colour};
            quad.corner[3] = {drop.position.x + size.x / 2, drop.position.y + size.y / 2, colour};
            graphics.drawQuad(quad, nullptr, 0, 0);
            if (drop.life < drop.age)
                reset(drop);
        }
        benchmark::ClobberMemory();
    }

    Engine::cGraphics& graphics;
    std::vector<Drop> drops;
};

// Best of several batches, in nanoseconds per live particle.
template <class Body> double best(Frame& frame, int batches, int runs, Body&& body)
{
    using Clock = std::chrono::steady_clock;
    double best_ns = 1e30;
    for (int b = 0; b < batches; ++b)
    {
        std::chrono::duration<double> took{0};
        for (int r = 0; r < runs; ++r)
        {
            frame.prepare();
            const auto start = Clock::now();
            body();
            took += Clock::now() - start;
        }
        best_ns = std::min(best_ns, took.count() / runs / kLive * 1e9);
    }
    return best_ns;
}

std::size_t liveParticles() { return Engine::cViewRegistry::get().viewCount(); }

// --- the award celebration

constexpr int kFlyingTexts = 50;
// About half a second in: every comet flies and every tail is full.
constexpr int kFramesToPeak = 30;
constexpr int kPeakFrames = 10;

void addShippedCelebrationFiles(Frame& frame)
{
    // Pictures as the game loads them, and the bitmap font of the flying texts.
    Engine::installPictureSupport(frame.graphics.get(), frame.resources.get());
    Engine::cFont::registerLoader(*frame.resources);
    const char* const shipped[][2] = {
        {cAwardEffect::kFile, "effects/AwardEffect.xml"},
        {cComet::kTailFile, "effects/AwardTail.xml"},
        {cGlowEffect::kFile, "effects/GlowEffect.xml"},
        {"Effects/FlyTextIncome.xml", "effects/FlyTextIncome.xml"},
    };
    for (const auto& [asked, on_disk] : shipped)
        frame.files.addShipped(asked, bench::dataFileBytes(on_disk));
    for (const char* picture : {"effects/comet.png", "effects/tail_spark.png", "effects/glow.png", "effects/coin.png",
                                "fonts/normal.fnt", "fonts/normal.png"})
        frame.files.addShipped(picture, bench::dataFileBytes(picture));
}

void buildCelebration(Frame& frame, int flying_texts)
{
    frame.root = new Engine::cView(nullptr);
    frame.root->show();
    frame.root->enable();
    new cAwardEffect(nullptr, Vector2(400.0f, 300.0f));
    for (int i = 0; i < flying_texts; ++i)
        (new cFlyText(frame.root, "Effects/FlyTextIncome.xml"))->setText(L"125");
}

struct sCelebrationFigures
{
    double frame_ns = 1e30;
    std::size_t sprites = 0;
};

// The fastest mean frame of several celebrations, each timed over a few frames at its peak.
sCelebrationFigures timeCelebrationPeak(int batches, int flying_texts)
{
    using Clock = std::chrono::steady_clock;
    sCelebrationFigures figures;
    for (int b = 0; b < batches; ++b)
    {
        Frame frame;
        addShippedCelebrationFiles(frame);
        buildCelebration(frame, flying_texts);
        frame.warmUp(kFramesToPeak);
        figures.sprites = Engine::cViewRegistry::get().drawSetSize();
        std::chrono::duration<double> took{0};
        for (int r = 0; r < kPeakFrames; ++r)
        {
            frame.prepare();
            const auto start = Clock::now();
            frame.run();
            took += Clock::now() - start;
        }
        figures.frame_ns = std::min(figures.frame_ns, took.count() / kPeakFrames * 1e9);
        // The burst and its sparks belong to no view: let them end before the next batch.
        frame.warmUp(200);
    }
    return figures;
}

void BM_SteadyDrops(benchmark::State& state)
{
    Frame frame;
    buildDrops(frame, "effects/drops.xml", false);
    frame.warmUp(90);
    for (auto _ : state)
    {
        state.PauseTiming();
        frame.prepare();
        state.ResumeTiming();
        frame.run();
    }
}
BENCHMARK(BM_SteadyDrops)->Unit(benchmark::kMicrosecond);

void BM_SteadySparkles(benchmark::State& state)
{
    Frame frame;
    buildSparkles(frame);
    frame.warmUp(90);
    for (auto _ : state)
    {
        state.PauseTiming();
        frame.prepare();
        state.ResumeTiming();
        frame.run();
    }
}
BENCHMARK(BM_SteadySparkles)->Unit(benchmark::kMicrosecond);

void BM_PlainDrops(benchmark::State& state)
{
    Frame frame;
    PlainDrops plain(*frame.graphics);
    for (auto _ : state)
    {
        state.PauseTiming();
        frame.device->clearLog();
        frame.graphics->beginFrame();
        state.ResumeTiming();
        plain.frame(kFrameMs / 1000.0f);
        state.PauseTiming();
        frame.graphics->endFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainDrops)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    constexpr int kBatches = 7;
    constexpr int kRuns = 30;
    double baseline = 0.0;
    {
        Frame frame;
        PlainDrops plain(*frame.graphics);
        baseline = best(frame, kBatches, kRuns,
                        [&]
                        {
                            frame.graphics->beginFrame();
                            plain.frame(kFrameMs / 1000.0f);
                            frame.graphics->endFrame();
                        });
        std::printf("%-44s %8.1f ns/particle\n", "baseline: plain drop loop with its quads", baseline);
    }
    auto report = [&](const char* what, Frame& frame)
    {
        const std::size_t views = liveParticles();
        const double ns = best(frame, kBatches, kRuns, [&] { frame.run(); });
        std::printf("%-44s %8.1f ns/particle  %6.1f x the plain loop  (%zu views)\n", what, ns, ns / baseline, views);
    };
    {
        Frame frame;
        buildDrops(frame, "effects/drops.xml", false);
        frame.warmUp(90);
        report("drops, births and deaths every frame", frame);
    }
    {
        Frame frame;
        buildSparkles(frame);
        frame.warmUp(90);
        report("sparkles changing depth every frame", frame);
    }
    {
        Frame frame;
        buildDrops(frame, "effects/still.xml", true);
        frame.warmUp(3);
        report("drops, no births", frame);
    }
    {
        // What the three loads draw over a few frames of fresh scenes: a change that keeps the drawing
        // the same keeps the digest.
        std::uint64_t digest = bench::kDrawDigestStart;
        const auto digestFrames = [&](Frame& frame)
        {
            frame.device->setKeepVertices(true);
            for (int f = 0; f < 3; ++f)
            {
                frame.prepare();
                frame.run();
                digest = bench::drawDigest(*frame.device, digest);
            }
        };
        {
            Frame frame;
            buildDrops(frame, "effects/drops.xml", false);
            frame.warmUp(90);
            digestFrames(frame);
        }
        {
            Frame frame;
            buildSparkles(frame);
            frame.warmUp(90);
            digestFrames(frame);
        }
        {
            Frame frame;
            buildDrops(frame, "effects/still.xml", true);
            frame.warmUp(3);
            digestFrames(frame);
        }
        std::printf("draw digest of the three loads over 3 frames each: %016llx\n",
                    static_cast<unsigned long long>(digest));
    }
    if (bench::dataFileBytes("effects/AwardEffect.xml").empty())
        std::printf("award celebration: the build's Data folder is missing (build farm_data)\n");
    else
    {
        auto celebrate = [&](const char* what, int flying_texts)
        {
            const sCelebrationFigures peak = timeCelebrationPeak(kBatches, flying_texts);
            const double per_sprite = peak.frame_ns / static_cast<double>(std::max<std::size_t>(peak.sprites, 1));
            std::printf("%-44s %8.1f ns/sprite    %6.1f x the plain loop  (%zu sprites, %.3f ms a frame)\n", what,
                        per_sprite, per_sprite / baseline, peak.sprites, peak.frame_ns / 1e6);
        };
        celebrate("award celebration at its peak, 50 texts", kFlyingTexts);
        celebrate("award celebration alone: comets, tails, glows", 0);
    }
    return 0;
}
