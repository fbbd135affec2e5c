#pragma once

struct SDL_Window;

namespace platform::gpu
{

// A plain SDL window of the given size with an OpenGL 3.3 context and nothing else: the baseline that
// the benchmarks hold the device's present against (a clear of the window and a swap).
class BareGlWindow
{
public:
    // Throws std::runtime_error when the window or its context cannot be made.
    BareGlWindow(int width, int height);
    ~BareGlWindow();
    BareGlWindow(const BareGlWindow&) = delete;
    BareGlWindow& operator=(const BareGlWindow&) = delete;

    void makeCurrent();
    void show(bool shown);
    // Clears the whole window and swaps it onto the screen.
    void clearAndSwap();
    // Waits up to the time for window events and takes them all.
    void waitForEvents(int timeout_ms);

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

} // namespace platform::gpu
