// The present path of the OpenGL device on the window, one frame per iteration as the renderer drives
// it (begin, clears and draws, end, present), against a bare window's clear and swap of a window of
// the same size in the same run. Figures are the CPU time of the whole process (the software driver
// rasterises on threads of its own), per frame:
//   - a whole frame: the 800x600 back buffer cleared and covered by one textured quad, then shown;
//   - a small change: a 52x68 rectangle cleared and drawn again under a clip rectangle, then shown;
//   - four such changes near the corners: each drawn again under its own clip rectangle and shown
//     alone, against the same frame drawn and shown under the one rectangle around the four;
//   - the bare window: a clear of its 800x600 window and a swap.
// Run it under a virtual X server with Mesa's software renderer, as bench/still_screen_cpu.sh does:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1
//   build-release/bench/present_path_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/MemoryReuse.h"
#include "platform/Window.h"
#include "platform/gpu/BareGlWindow.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GlDevice.h"

namespace
{

using namespace platform::gpu;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr PixelRect kSmallChange{374, 266, 52, 68};
const std::vector<PixelRect> kCornerChanges{{40, 40, 52, 68}, {700, 50, 52, 68}, {60, 480, 52, 68}, {690, 500, 52, 68}};
const std::vector<PixelRect> kAroundCorners{{40, 40, 712, 528}};

// The device on a window of its own, with one textured quad that covers the back buffer.
struct DeviceScene
{
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<Device> device;
    BufferId vertices = 0;
    BufferId indices = 0;
    TextureId texture = 0;

    DeviceScene()
    {
        window = platform::createSdlWindow("present path", "present path", kWidth, kHeight);
        window->show();
        device = createDevice(*window);
        std::string error;
        if (!device->reset(BackBufferDesc{kWidth, kHeight, false}, error))
            throw std::runtime_error(error);
        // Pixels to clip space, y downwards.
        Mat4 projection;
        projection.m[0] = 2.0f / kWidth;
        projection.m[5] = -2.0f / kHeight;
        projection.m[12] = -1.0f;
        projection.m[13] = 1.0f;
        device->setTransform(Transform::Projection, projection);
        const SpriteVertex corners[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                                         {kWidth, 0, 0, 0xFFFFFFFF, 1, 0},
                                         {0, kHeight, 0, 0xFFFFFFFF, 0, 1},
                                         {kWidth, kHeight, 0, 0xFFFFFFFF, 1, 1}};
        const std::uint16_t order[6] = {0, 2, 1, 1, 2, 3};
        vertices = device->createBuffer(BufferKind::Vertex, sizeof(corners), BufferUsage::Static);
        indices = device->createBuffer(BufferKind::Index, sizeof(order), BufferUsage::Static);
        device->updateBuffer(vertices, 0, corners, sizeof(corners), true);
        device->updateBuffer(indices, 0, order, sizeof(order), true);
        // A picture with detail in it, so that no copy can be skipped as uniform.
        std::vector<std::uint8_t> pixels(256 * 256 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
        texture = device->createTexture(256, 256, pixels.data());
    }

    // One frame: everything, or only inside the clip rectangle, cleared and drawn again, then shown.
    void frame(const PixelRect* clip)
    {
        device->beginFrame();
        if (clip)
            device->setClipRect(*clip);
        clearAndDraw();
        if (clip)
            device->clearClipRect();
        device->endFrame();
        device->present();
    }

    // One frame cleared and drawn again under each clip rectangle in turn, then shown.
    void frame(const std::vector<PixelRect>& clips)
    {
        device->beginFrame();
        for (const PixelRect& clip : clips)
        {
            device->setClipRect(clip);
            clearAndDraw();
        }
        device->clearClipRect();
        device->endFrame();
        device->present();
    }

    void clearAndDraw()
    {
        device->clear(0xFF000000, 0.0f, 0);
        DrawCall call;
        call.state.blend = false;
        call.state.alphaTest = false;
        call.texture = texture;
        call.vertices = vertices;
        call.indices = indices;
        call.vertexCount = 4;
        call.triangleCount = 2;
        device->draw(call);
    }
};

// Both windows live for the whole run (SDL's video starts once); each benchmark makes its own context
// current first.
platform::gpu::BareGlWindow* g_bare = nullptr;
DeviceScene* g_scene = nullptr;

// Only the measured window is on screen, so that neither covers the other.
void makeSceneCurrent()
{
    g_bare->show(false);
    g_scene->window->show();
    // A reset to the same size keeps the back buffer and makes the device's context current.
    std::string error;
    g_scene->device->reset(BackBufferDesc{kWidth, kHeight, false}, error);
}

void BM_BareWindowClearAndSwap(benchmark::State& state)
{
    g_scene->window->hide();
    g_bare->show(true);
    g_bare->makeCurrent();
    for (auto _ : state)
        g_bare->clearAndSwap();
}

void BM_DeviceWholeFrame(benchmark::State& state)
{
    makeSceneCurrent();
    for (auto _ : state)
        g_scene->frame(nullptr);
}

void BM_DeviceSmallChange(benchmark::State& state)
{
    makeSceneCurrent();
    g_scene->frame(nullptr);
    if (const auto* gl = dynamic_cast<GlDevice*>(g_scene->device.get()))
        state.SetLabel(gl->presentsChangesOnly() ? "the change alone is put on screen"
                                                 : "the window system copies whole windows only");
    for (auto _ : state)
        g_scene->frame(&kSmallChange);
}

void BM_DeviceFourChangesApart(benchmark::State& state)
{
    makeSceneCurrent();
    g_scene->frame(nullptr);
    for (auto _ : state)
        g_scene->frame(kCornerChanges);
}

void BM_DeviceFourChangesInOneRectangle(benchmark::State& state)
{
    makeSceneCurrent();
    g_scene->frame(nullptr);
    for (auto _ : state)
        g_scene->frame(kAroundCorners);
}

// The process's CPU time per iteration of each benchmark, kept as they report.
class CpuReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                cpu[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] =
                    run.cpu_accumulated_time * 1e3 / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu; // milliseconds
};

} // namespace

BENCHMARK(BM_BareWindowClearAndSwap)->MeasureProcessCPUTime()->MinTime(1.0);
BENCHMARK(BM_DeviceWholeFrame)->MeasureProcessCPUTime()->MinTime(1.0);
BENCHMARK(BM_DeviceSmallChange)->MeasureProcessCPUTime()->MinTime(1.0);
BENCHMARK(BM_DeviceFourChangesApart)->MeasureProcessCPUTime()->MinTime(1.0);
BENCHMARK(BM_DeviceFourChangesInOneRectangle)->MeasureProcessCPUTime()->MinTime(1.0);

int main(int argc, char** argv)
{
    // As the program does, so that the device's draws cost here what they cost there.
    platform::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    DeviceScene scene;
    BareGlWindow bare_window(kWidth, kHeight);
    g_scene = &scene;
    g_bare = &bare_window;
    CpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double bare = reporter.cpu["BM_BareWindowClearAndSwap"];
    const double whole = reporter.cpu["BM_DeviceWholeFrame"];
    const double small = reporter.cpu["BM_DeviceSmallChange"];
    const double apart = reporter.cpu["BM_DeviceFourChangesApart"];
    const double around = reporter.cpu["BM_DeviceFourChangesInOneRectangle"];
    if (bare > 0.0)
        std::printf(
            "process CPU a frame: bare window clear and swap %.3f ms; whole frame %.3f ms (%.2f times); "
            "52x68 change %.3f ms (%.2f times); four changes apart %.3f ms (%.2f times), in the one "
            "rectangle around them %.3f ms (%.2f times)\n",
            bare, whole, whole / bare, small, small / bare, apart, apart / bare, around, around / bare);
    return 0;
}
