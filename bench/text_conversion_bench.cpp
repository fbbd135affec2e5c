// UTF-8 -> wide -> UTF-8 over 1 MB of mixed text, against a plain copy of the same bytes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/kernel/TextUtils.h"

namespace
{

// Times the conversion of 1 MB of mixed text from UTF-8 to wide characters and back, next to a
// memcpy of the same bytes. One text, built on first use and then kept, feeds the registered
// benchmarks and main, which runs those first and then takes its own best-of-batches times to
// print a ratio. The conversion time includes creating its strings, while the copy writes into a
// buffer allocated beforehand.
constexpr std::size_t kTextBytes = 1 << 20;

// ASCII, Latin-1, Cyrillic, CJK and emoji in turn, repeated to 1 MB (cut at a character boundary).
const std::string& mixedText()
{
    static const std::string text = []
    {
        // One piece takes 111 bytes. The e after \xA9 is written \x65 because a plain e would be
        // read as a further hex digit of that escape.
        const std::string piece = "Harvest the wheat field before the rain; "                      // ASCII
                                  "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xC3\x84pfel " // Latin-1
                                  "\xD0\x9F\xD1\x88\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0 "      // Cyrillic
                                  "\xE5\x86\x9C\xE5\x9C\xBA\xE6\x94\xB6\xE8\x8E\xB7 "              // CJK
                                  "\xF0\x9F\x8C\xBD\xF0\x9F\x90\x84\xF0\x9F\x9A\x9C ";             // emoji
        std::string out;
        out.reserve(kTextBytes + piece.size());
        while (out.size() + piece.size() <= kTextBytes)
        {
            out += piece;
        }
        // 9446 pieces of 111 bytes make 1048506, so 70 one-byte x fill the rest: the size is
        // exactly kTextBytes and no character is cut.
        out.append(kTextBytes - out.size(), 'x');
        return out;
    }();
    return text;
}

void roundTrip(const std::string& text)
{
    std::string back = wideToUtf8(utf8ToWide(text));
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
}

void plainCopy(const std::string& text, std::vector<char>& buffer)
{
    std::memcpy(buffer.data(), text.data(), text.size());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

void BM_Utf8WideUtf8(benchmark::State& state)
{
    const std::string& text = mixedText();
    // Checked once, outside the timed loop, so a conversion that changes the text reports an error
    // instead of a speed.
    if (wideToUtf8(utf8ToWide(text)) != text)
    {
        state.SkipWithError("round trip changed the text");
        return;
    }
    for (auto _ : state)
    {
        roundTrip(text);
    }
    // Counts the UTF-8 bytes once per round trip, though each trip converts the text twice.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Utf8WideUtf8);

void BM_PlainCopy(benchmark::State& state)
{
    const std::string& text = mixedText();
    std::vector<char> buffer(text.size());
    for (auto _ : state)
    {
        plainCopy(text, buffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PlainCopy);

// Best of several batches, in seconds per run.
template <typename F> double bestSeconds(F&& run, int batches, int runsPerBatch)
{
    double best = 1e30;
    for (int b = 0; b < batches; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runsPerBatch; ++i)
        {
            run();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Time per run, so that main can set batches of 20 conversions against batches of 200
        // copies; the minimum drops batches slowed by other load.
        best = std::min(best, took.count() / runsPerBatch);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    const std::string& text = mixedText();
    std::vector<char> buffer(text.size());
    const double convert = bestSeconds([&] { roundTrip(text); }, 7, 20);
    const double copy = bestSeconds([&] { plainCopy(text, buffer); }, 7, 200);
    std::printf("conversion %.3f ms, copy %.3f ms per MB\n", convert * 1e3, copy * 1e3);
    std::printf("ratio: %.1f\n", convert / copy);
    return 0;
}
