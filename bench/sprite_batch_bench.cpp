// Queues and flushes 20,000 rotated, coloured sprite quads over 8 textures per frame, on the recording
// device and (with a display) on the OpenGL device, against a plain loop that only builds the same four
// rotated corners per quad. Figures are CPU time in nanoseconds per quad, for building and queueing the
// quads (straight into the device's vertex buffer) and for the end of the frame (the draw calls); the
// present of the previous frame is not counted. A fill of the sprite buffers that happens inside the queue
// draws at once, so on OpenGL the driver's work for it lands in the queue figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/iDeviceTexture.h"
#include "engine/devices/graphics/sQuad.h"
#include "platform/ScriptedWindow.h"
#include "platform/Window.h"
#include "platform/gpu/RecordingDevice.h"

namespace
{

constexpr int kQuads = 20000;
constexpr int kTextures = 8;

class BenchTexture : public Engine::iDeviceTexture
{
public:
    BenchTexture(platform::gpu::Device& device, std::uint8_t shade) : m_device(device)
    {
        std::vector<std::uint8_t> rgba(16 * 16 * 4, shade);
        m_id = device.createTexture(16, 16, rgba.data());
    }
    ~BenchTexture() { m_device.destroyTexture(m_id); }
    platform::gpu::TextureId getDeviceTexture() const override { return m_id; }
    float getUExtent() const override { return 1.0f; }
    float getVExtent() const override { return 1.0f; }

private:
    platform::gpu::Device& m_device;
    platform::gpu::TextureId m_id = 0;
};

// The four corners of quad i: a 24-unit square turned about its centre, scattered over the screen.
inline void buildQuad(int i, Engine::sQuad& quad)
{
    const float angle = float(i) * 0.01f;
    const float c = std::cos(angle) * 12.0f;
    const float s = std::sin(angle) * 12.0f;
    const float x = float((i * 37) % 800);
    const float y = float((i * 53) % 600);
    const std::uint32_t color = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    quad.corner[0] = {x - c + s, y - s - c, color};
    quad.corner[1] = {x + c + s, y + s - c, color ^ 0x00FF0000u};
    quad.corner[2] = {x - c - s, y - s + c, color ^ 0x0000FF00u};
    quad.corner[3] = {x + c - s, y + s + c, color ^ 0x000000FFu};
}

void buildOnly(std::vector<Engine::sQuad>& out)
{
    for (int i = 0; i < kQuads; ++i)
        buildQuad(i, out[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// A renderer with its textures, on a device chosen by the window.
struct Scene
{
    explicit Scene(platform::Window& window, unsigned capacity)
    {
        params.window = &window;
        graphics = std::make_unique<Engine::cGraphics>(params);
        graphics->setSpriteCapacity(capacity);
        for (int t = 0; t < kTextures; ++t)
            textures.push_back(std::make_unique<BenchTexture>(graphics->getDevice(), std::uint8_t(32 * t)));
        if (auto* recording = dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice()))
            recording->setKeepVertices(false);
    }
    ~Scene()
    {
        textures.clear();
        graphics.reset();
    }

    void beginFrame()
    {
        if (auto* recording = dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice()))
            recording->clearLog();
        graphics->beginFrame();
    }

    // The textures in runs of equal length, as a screen draws its layers.
    void queue(int quads)
    {
        Engine::sQuad quad;
        const int run = quads / kTextures;
        for (int t = 0, i = 0; t < kTextures; ++t)
        {
            Engine::iDeviceTexture* texture = textures[t].get();
            const int end = t + 1 == kTextures ? quads : i + run;
            for (; i < end; ++i)
            {
                buildQuad(i, quad);
                graphics->drawQuad(quad, texture, 0, 0);
            }
        }
    }

    void queueAndFlush(int quads)
    {
        queue(quads);
        graphics->endFrame();
    }

    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::vector<std::unique_ptr<BenchTexture>> textures;
};

std::unique_ptr<platform::Window> openGlWindow()
{
    try
    {
        return platform::createSdlWindow("sprite batch bench", "sprite-batch-bench", 800, 600);
    }
    catch (const std::exception& failure)
    {
        std::printf("OpenGL device skipped: %s\n", failure.what());
        return nullptr;
    }
}

void perQuadCounter(benchmark::State& state)
{
    state.counters["per_quad"] = benchmark::Counter(
        double(state.iterations()) * kQuads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuildCornersOnly(benchmark::State& state)
{
    std::vector<Engine::sQuad> quads(kQuads);
    for (auto _ : state)
        buildOnly(quads);
    perQuadCounter(state);
}
BENCHMARK(BM_BuildCornersOnly)->Unit(benchmark::kMicrosecond);

void runFrames(benchmark::State& state, platform::Window& window)
{
    Scene scene(window, unsigned(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.beginFrame();
        state.ResumeTiming();
        scene.queueAndFlush(kQuads);
    }
    perQuadCounter(state);
}

void BM_RecordingDevice(benchmark::State& state)
{
    platform::ScriptedWindow window;
    runFrames(state, window);
}
BENCHMARK(BM_RecordingDevice)->Arg(1024)->Arg(16383)->Unit(benchmark::kMicrosecond);

std::unique_ptr<platform::Window> g_gl_window;

void BM_OpenGlDevice(benchmark::State& state)
{
    if (!g_gl_window)
    {
        state.SkipWithError("no display");
        return;
    }
    runFrames(state, *g_gl_window);
}
BENCHMARK(BM_OpenGlDevice)->Arg(1024)->Arg(16383)->Unit(benchmark::kMicrosecond);

// Best of several batches of frames, in nanoseconds per quad: building and queueing the quads, and the
// end of the frame (the draws), each on its own.
struct FrameTimes
{
    double queue = 1e30;
    double end = 1e30;
};

FrameTimes bestFrameTimes(Scene& scene, int batches, int frames, int quads = kQuads)
{
    using Clock = std::chrono::steady_clock;
    FrameTimes best;
    for (int b = 0; b < batches; ++b)
    {
        std::chrono::duration<double> queue{0}, end{0};
        for (int f = 0; f < frames; ++f)
        {
            scene.beginFrame();
            const auto start = Clock::now();
            scene.queue(quads);
            const auto queued = Clock::now();
            scene.graphics->endFrame();
            end += Clock::now() - queued;
            queue += queued - start;
        }
        best.queue = std::min(best.queue, queue.count() / frames / quads * 1e9);
        best.end = std::min(best.end, end.count() / frames / quads * 1e9);
    }
    return best;
}

double bestBuildOnly(std::vector<Engine::sQuad>& quads, int batches, int runs)
{
    double best = 1e30;
    for (int b = 0; b < batches; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r)
            buildOnly(quads);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / runs / kQuads * 1e9);
    }
    return best;
}

void report(const char* device, const FrameTimes& times, double baseline)
{
    std::printf(
        "%-16s build and queue %6.2f ns/quad (%.2f ns over the baseline), end of frame %7.2f ns/quad, "
        "whole frame %7.2f ns/quad\n",
        device, times.queue, times.queue - baseline, times.end, times.queue + times.end);
}

// Device draw calls of one frame of the given quads over the 8 textures.
std::size_t drawCalls(unsigned capacity, int quads)
{
    platform::ScriptedWindow window;
    Scene scene(window, capacity);
    scene.beginFrame();
    scene.queueAndFlush(quads);
    return dynamic_cast<platform::gpu::RecordingDevice&>(scene.graphics->getDevice()).draws().size();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_gl_window = openGlWindow();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<Engine::sQuad> quads(kQuads);
    const double baseline = bestBuildOnly(quads, 7, 20);
    std::printf("%-16s build only      %6.2f ns/quad\n", "baseline:", baseline);
    {
        platform::ScriptedWindow window;
        Scene scene(window, 16383);
        report("recording:", bestFrameTimes(scene, 7, 20), baseline);
    }
    if (g_gl_window)
    {
        Scene scene(*g_gl_window, 16383);
        report("opengl:", bestFrameTimes(scene, 5, 10), baseline);
        // 16,000 quads fit one fill: the queue then never waits for the driver's draws.
        report("opengl, 16000:", bestFrameTimes(scene, 5, 10, 16000), baseline);
    }
    else
        std::printf("%-16s skipped (no display)\n", "opengl:");
    std::printf("draw calls, 2000 quads over 8 textures: %zu at 1024 quads a fill, %zu at 2048\n",
                drawCalls(1024, 2000), drawCalls(2048, 2000));
    g_gl_window.reset();
    return 0;
}
