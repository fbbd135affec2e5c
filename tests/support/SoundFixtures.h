#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>

namespace test
{

// A WAV file (16-bit PCM, mono) holding a sine tone: `frames` samples at `rate`, peak `level` of 1.
inline std::string makeToneWav(int frames, double frequency = 440.0, double level = 0.5, int rate = 44100)
{
    std::string out;
    auto u32 = [&out](std::uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(char(v >> shift));
    };
    auto u16 = [&out](std::uint16_t v)
    {
        out.push_back(char(v));
        out.push_back(char(v >> 8));
    };
    const std::uint32_t data_bytes = std::uint32_t(frames) * 2;
    out += "RIFF";
    u32(36 + data_bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data_bytes);
    for (int i = 0; i < frames; ++i)
    {
        const double value = level * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
        u16(std::uint16_t(std::int16_t(std::lround(value * 32767.0))));
    }
    return out;
}

// Polls the condition until it holds; false when it still does not after the limit (a safety net for
// waits on the audio device's own clock, never a measurement).
template <class Condition> bool waitUntil(Condition condition, int limit_ms = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Output through SDL's dummy driver unless the run chose another.
inline void useDummyAudioDriver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

} // namespace test
