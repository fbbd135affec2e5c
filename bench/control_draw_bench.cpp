// Draws 20,000 picture controls (20 screens of 1,000, over 8 textures) through the logic's draw pass
// (the draw set walk, drawView, the controls' render data, the renderer and the sprite batcher) into the
// vertex buffer of the recording device, against a plain loop that only builds the same four rotated
// corners per quad. Two cases: nothing changed since the last frame, and a quarter of the pictures turned
// (their kept quads are placed again at the new angle). Figures are CPU time in nanoseconds per quad, medians of several runs,
// and their ratios to the plain loop measured in the same process.
//
// A digest of what the device was handed over a few frames (draw calls, states and every vertex) is
// printed too: a change that keeps the drawing the same keeps the digest.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/DrawDigest.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/graphics/sQuad.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"

namespace
{

constexpr int kScreens = 20;
constexpr int kPerScreen = 1000;
constexpr int kQuads = kScreens * kPerScreen;
constexpr int kTextures = 8;
constexpr float kRadiansToDegrees = 57.29578f;

// The corners of quad i: a 24-unit square turned about its centre, scattered over the screen.
inline void buildQuad(int i, float angle, Engine::sQuad& quad)
{
    const float c = std::cos(angle) * 12.0f;
    const float s = std::sin(angle) * 12.0f;
    const float x = float((i * 37) % 800);
    const float y = float((i * 53) % 600);
    const std::uint32_t color = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    quad.corner[0] = {x - c + s, y - s - c, color};
    quad.corner[1] = {x + c + s, y + s - c, color};
    quad.corner[2] = {x - c - s, y - s + c, color};
    quad.corner[3] = {x + c - s, y + s + c, color};
}

void buildCornersOnly(std::vector<Engine::sQuad>& out)
{
    for (int i = 0; i < kQuads; ++i)
        buildQuad(i, float(i) * 0.01f, out[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// A renderer on the recording device, the frame clock on a fake clock, the logic, 8 textures and the
// screens of pictures.
struct Scene
{
    Scene()
    {
        params.window = &window;
        graphics = std::make_unique<Engine::cGraphics>(params);
        graphics->setSpriteCapacity(Engine::cSpriteBatcher::kMaxCapacity);
        device = dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice());
        device->setKeepVertices(false);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
        for (int t = 0; t < kTextures; ++t)
        {
            auto* texture = new Engine::cTexture();
            texture->create(16, 16, 0xFF000000u | std::uint32_t(0x202020 * t));
            textures.push_back(texture);
        }
        for (int s = 0; s < kScreens; ++s)
        {
            auto* screen = new Engine::cView(nullptr);
            screens.push_back(screen);
            for (int p = 0; p < kPerScreen; ++p)
            {
                const int i = s * kPerScreen + p;
                auto* picture = new Engine::cPicture(screen);
                // The textures in layers, as a screen draws them: one depth per texture.
                const int texture = i * kTextures / kQuads;
                picture->setPictureTexture(textures[texture]);
                picture->setDeep(float(texture));
                picture->setPosition(Vector2(float((i * 37) % 800), float((i * 53) % 600)));
                picture->setSize(Vector2(24.0f, 24.0f));
                picture->setAngle(float(i) * 0.01f * kRadiansToDegrees);
                const std::uint32_t color = i * 2654435761u >> 8;
                picture->setColor(DXColor(float((color >> 16) & 0xFF) / 255.0f,
                                          float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f,
                                          1.0f));
                picture->show();
                pictures.push_back(picture);
            }
            screen->show();
        }
    }
    ~Scene()
    {
        for (Engine::cView* screen : screens)
            delete screen;
        for (Engine::cTexture* texture : textures)
            texture->decRef();
        logic.reset();
        timer.reset();
        graphics.reset();
    }

    // A quarter of the pictures turn a little.
    void turnQuarter()
    {
        for (std::size_t i = 0; i < pictures.size(); i += 4)
            pictures[i]->setAngle(pictures[i]->getAngle() + 0.5f);
    }

    void draw()
    {
        device->clearLog();
        logic->draw();
    }

    platform::ScriptedWindow window;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    platform::gpu::RecordingDevice* device = nullptr;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
    std::vector<Engine::cTexture*> textures;
    std::vector<Engine::cView*> screens;
    std::vector<Engine::cPicture*> pictures;
};

void perQuad(benchmark::State& state)
{
    state.counters["per_quad"] = benchmark::Counter(
        double(state.iterations()) * kQuads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuildCornersOnly(benchmark::State& state)
{
    std::vector<Engine::sQuad> quads(kQuads);
    for (auto _ : state)
        buildCornersOnly(quads);
    perQuad(state);
}
BENCHMARK(BM_BuildCornersOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawStill(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.draw();
    perQuad(state);
}
BENCHMARK(BM_DrawStill)->Unit(benchmark::kMicrosecond);

void BM_DrawQuarterTurning(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.turnQuarter();
        scene.draw();
    }
    perQuad(state);
}
BENCHMARK(BM_DrawQuarterTurning)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// Nanoseconds per quad of one run of `frames` repetitions of work.
template <class Work> double nsPerQuad(int frames, Work work)
{
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f)
        work();
    const std::chrono::duration<double> took = Clock::now() - start;
    return took.count() / frames / kQuads * 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // The measures take turns, so that a burst of load on the shared machine meets all of them.
    constexpr int kRuns = 9;
    constexpr int kFrames = 20;
    std::vector<Engine::sQuad> quads(kQuads);
    std::vector<double> baseline, still, turning;
    {
        Scene scene;
        for (int run = 0; run < kRuns; ++run)
        {
            baseline.push_back(nsPerQuad(kFrames * 4, [&] { buildCornersOnly(quads); }));
            still.push_back(nsPerQuad(kFrames, [&] { scene.draw(); }));
            turning.push_back(nsPerQuad(kFrames,
                                        [&]
                                        {
                                            scene.turnQuarter();
                                            scene.draw();
                                        }));
        }
    }
    const double base = bench::median(baseline);
    std::printf("medians of %d runs, ns per quad (20,000 picture controls, 8 textures):\n", kRuns);
    std::printf("  plain corner loop (baseline) %6.2f\n", base);
    std::printf("  draw pass, nothing changed   %6.2f  ratio %.2f (goal: at most 1.2)\n",
                bench::median(still), bench::median(still) / base);
    std::printf("  draw pass, a quarter turned  %6.2f  ratio %.2f (goal: at most 2.0)\n",
                bench::median(turning), bench::median(turning) / base);

    // What the device was handed over three frames of a fresh scene, the second and third with turns.
    Scene check;
    check.device->setKeepVertices(true);
    std::uint64_t digest = bench::kDrawDigestStart;
    for (int frame = 0; frame < 3; ++frame)
    {
        if (frame > 0)
            check.turnQuarter();
        check.draw();
        digest = bench::drawDigest(*check.device, digest);
    }
    std::printf("draw digest over 3 frames: %016llx (%zu draws in the last)\n",
                static_cast<unsigned long long>(digest), check.device->draws().size());
    return 0;
}
