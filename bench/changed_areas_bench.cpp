// The changed rectangles of recorded market frames (customers walking, each a body under a price
// balloon with its icon and digits): the boxes of each frame's changed quads folded into at most
// kMaxChangedAreas rectangles that do not overlap, against the fold before it, which united every two
// overlapping rectangles, on the same boxes in the same run. Figures per frame: the time of each fold
// and of the whole `changedAreas`, the folded pixels, the rectangles, and pixels + rectangles x 4096
// (a rectangle costs a drawing pass worth about 4096 pixels), beside the pixels that did change.
//
// The frames come from a recording: a line `CHG ...` starts a frame, then a line `  q left,top-right,bottom`
// for each changed quad. bench/data/market_changes.txt holds 20 frames of a 300-frame recording; give
// another recording's path as the argument to measure it instead.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/devices/graphics/FrameChange.h"
#include "platform/gpu/PixelRects.h"

namespace
{

using platform::gpu::PixelRect;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::int64_t kPassPixels = 4096;

struct sFrame
{
    std::vector<Engine::sQuadFootprint> quads;
    // The quads' pixel boxes, as changedAreas widens and clamps them.
    std::vector<PixelRect> boxes;
};

std::vector<sFrame> g_frames;

bool readFrames(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::uint64_t digest = 1;
    while (std::getline(in, line))
    {
        if (line.rfind("CHG", 0) == 0)
        {
            g_frames.emplace_back();
            continue;
        }
        Engine::sQuadFootprint quad;
        if (g_frames.empty() ||
            std::sscanf(line.c_str(), " q %f,%f-%f,%f", &quad.left, &quad.top, &quad.right, &quad.bottom) != 4)
            continue;
        quad.digest = digest++;
        g_frames.back().quads.push_back(quad);
        const PixelRect box = Engine::pixelsOf(quad, kWidth, kHeight);
        if (!platform::gpu::isEmptyRect(box))
            g_frames.back().boxes.push_back(box);
    }
    return !g_frames.empty();
}

// The fold before this one, kept as the baseline: two overlapping rectangles always became the one
// around them.
void previousFold(std::vector<PixelRect>& rects, std::size_t max_count, std::int64_t allowed_waste)
{
    using namespace platform::gpu;
    const auto waste = [](const PixelRect& a, const PixelRect& b) {
        return overlaps(a, b) ? std::int64_t(-1) : areaOf(unite(a, b)) - areaOf(a) - areaOf(b);
    };
    std::vector<PixelRect> folded;
    folded.reserve(rects.size());
    const auto keep = [&](PixelRect rect) {
        for (std::size_t i = 0; i < folded.size();)
        {
            if (waste(folded[i], rect) <= allowed_waste)
            {
                rect = unite(rect, folded[i]);
                folded[i] = folded.back();
                folded.pop_back();
                i = 0;
            }
            else
            {
                ++i;
            }
        }
        folded.push_back(rect);
    };
    for (const PixelRect& rect : rects)
        keep(rect);
    if (folded.size() > 4 * std::max<std::size_t>(max_count, 1))
        folded.assign(1, boundsOf(folded));
    while (folded.size() > max_count && folded.size() > 1)
    {
        std::size_t best_i = 0, best_j = 1;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < folded.size(); ++i)
            for (std::size_t j = i + 1; j < folded.size(); ++j)
                if (const std::int64_t w = waste(folded[i], folded[j]); w < best)
                {
                    best = w;
                    best_i = i;
                    best_j = j;
                }
        const PixelRect merged = unite(folded[best_i], folded[best_j]);
        folded[best_j] = folded.back();
        folded.pop_back();
        folded[best_i] = folded.back();
        folded.pop_back();
        keep(merged);
    }
    rects.swap(folded);
}

std::size_t foldAll(void (*fold)(std::vector<PixelRect>&, std::size_t, std::int64_t), std::size_t max_count)
{
    std::size_t rects = 0;
    std::vector<PixelRect> folded;
    for (const sFrame& frame : g_frames)
    {
        folded = frame.boxes;
        fold(folded, max_count, kPassPixels);
        rects += folded.size();
    }
    return rects;
}

std::size_t changedAreasOfAll()
{
    static const std::vector<Engine::sQuadFootprint> kNothing;
    std::size_t rects = 0;
    for (const sFrame& frame : g_frames)
        if (const auto areas = Engine::changedAreas(kNothing, frame.quads, kWidth, kHeight))
            rects += areas->size();
    return rects;
}

void BM_PreviousFold(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(foldAll(previousFold, Engine::kMaxChangedAreas));
    state.counters["frames"] = double(g_frames.size());
}
BENCHMARK(BM_PreviousFold);

void BM_Fold(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(foldAll(platform::gpu::foldRects, Engine::kMaxChangedAreas));
    state.counters["frames"] = double(g_frames.size());
}
BENCHMARK(BM_Fold);

void BM_ChangedAreas(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(changedAreasOfAll());
    state.counters["frames"] = double(g_frames.size());
}
BENCHMARK(BM_ChangedAreas);

// Pixels of the buffer that at least one of the rectangles holds.
std::int64_t pixelsHeld(const std::vector<PixelRect>& rects)
{
    std::vector<char> held(std::size_t(kWidth) * kHeight, 0);
    std::int64_t count = 0;
    for (const PixelRect& r : rects)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (!held[std::size_t(y) * kWidth + std::size_t(x)]++)
                    ++count;
    return count;
}

struct sFolding
{
    double pixels = 0.0;
    double rects = 0.0;
    double cost() const { return pixels + rects * double(kPassPixels); }
};

// Means per frame of what the fold leaves to draw.
sFolding foldedMeans(void (*fold)(std::vector<PixelRect>&, std::size_t, std::int64_t), std::size_t max_count)
{
    sFolding sum;
    std::vector<PixelRect> folded;
    for (const sFrame& frame : g_frames)
    {
        folded = frame.boxes;
        fold(folded, max_count, kPassPixels);
        for (const PixelRect& r : folded)
            sum.pixels += double(platform::gpu::areaOf(r));
        sum.rects += double(folded.size());
    }
    const double frames = double(g_frames.size());
    return {sum.pixels / frames, sum.rects / frames};
}

} // namespace

int main(int argc, char** argv)
{
    std::string path = std::string(FARM_SOURCE_DIR) + "/bench/data/market_changes.txt";
    // A recording's path is the one argument that does not start with "--", as Google Benchmark's do.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--", 0) == 0)
            argv[kept++] = argv[i];
        else
            path = argv[i];
    argc = kept;
    if (!readFrames(path))
    {
        std::fprintf(stderr, "no frames in %s\n", path.c_str());
        return 1;
    }
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    double changed = 0.0, boxes = 0.0;
    for (const sFrame& frame : g_frames)
    {
        changed += double(pixelsHeld(frame.boxes));
        boxes += double(frame.boxes.size());
    }
    const double frames = double(g_frames.size());
    changed /= frames;
    std::printf("%zu frames, %.1f changed boxes and %.0f changed pixels a frame\n", g_frames.size(), boxes / frames,
                changed);
    const sFolding before = foldedMeans(previousFold, Engine::kMaxChangedAreas);
    const sFolding after = foldedMeans(platform::gpu::foldRects, Engine::kMaxChangedAreas);
    const sFolding after_16 = foldedMeans(platform::gpu::foldRects, 16);
    const auto show = [&](const char* name, const sFolding& f) {
        std::printf("  %-24s %8.0f pixels (%.2f x changed) %5.2f rectangles %8.0f pixels + passes (%.2f x before)\n",
                    name, f.pixels, f.pixels / changed, f.rects, f.cost(), f.cost() / before.cost());
    };
    show("before, at most 8", before);
    show("now, at most 8", after);
    show("now, at most 16", after_16);

    // The folds take turns, so a burst of load on the machine meets both; each keeps its best.
    const int runs = 200;
    const bench::sFastestPair fold = bench::fastestAlternating(
        runs, [] { benchmark::DoNotOptimize(foldAll(previousFold, Engine::kMaxChangedAreas)); },
        [] { benchmark::DoNotOptimize(foldAll(platform::gpu::foldRects, Engine::kMaxChangedAreas)); });
    const bench::sFastestPair whole = bench::fastestAlternating(
        runs, [] { benchmark::DoNotOptimize(foldAll(previousFold, Engine::kMaxChangedAreas)); },
        [] { benchmark::DoNotOptimize(changedAreasOfAll()); });
    // The slowest frame, each frame's time its best of the runs.
    double slowest = 0.0;
    for (const sFrame& frame : g_frames)
    {
        double best = 1e30;
        std::vector<PixelRect> folded;
        for (int run = 0; run < runs; ++run)
        {
            folded = frame.boxes;
            const auto start = bench::Clock::now();
            platform::gpu::foldRects(folded, Engine::kMaxChangedAreas, kPassPixels);
            best = std::min(best, bench::secondsSince(start));
        }
        slowest = std::max(slowest, best);
    }
    std::printf("fold before %.2f us a frame, now %.2f us: ratio %.2f, the slowest frame %.2f us; changedAreas %.2f us, "
                "%.2f x the fold before (goal: well under 50 us)\n",
                fold.baseline / frames * 1e6, fold.measured / frames * 1e6, fold.ratio(), slowest * 1e6,
                whole.measured / frames * 1e6, whole.ratio());
    return 0;
}
