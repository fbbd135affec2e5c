// The baseline of bench/game_screens_cpu.sh: a plain 800x600 SDL window with an OpenGL context that, for
// the given seconds, either redraws itself (a clear and a swap) 60 times a second, or shows one frame
// and then only waits for window events, as a program does whose screen stands still.
//
//   bare_window redraw|wait seconds

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/gpu/BareGlWindow.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "redraw") != 0 && std::strcmp(argv[1], "wait") != 0))
    {
        std::fprintf(stderr, "usage: bare_window redraw|wait seconds\n");
        return 2;
    }
    const bool redraw = std::strcmp(argv[1], "redraw") == 0;
    const auto length = std::chrono::milliseconds(static_cast<long>(std::atof(argv[2]) * 1000.0));
    platform::gpu::BareGlWindow window(800, 600);
    window.makeCurrent();
    window.clearAndSwap();
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (std::chrono::steady_clock::now() - start < length)
    {
        if (redraw)
        {
            window.waitForEvents(0);
            window.clearAndSwap();
            next += std::chrono::microseconds(1000000 / 60);
            std::this_thread::sleep_until(next);
        }
        else
        {
            window.waitForEvents(100);
        }
    }
    return 0;
}
