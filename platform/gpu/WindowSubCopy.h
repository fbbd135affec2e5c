#pragma once

struct SDL_Window;

namespace platform::gpu
{

// Shows a rectangle of an OpenGL window's back buffer on screen without swapping, where the window
// system offers that (GLX with GLX_MESA_copy_sub_buffer, which Mesa's drivers have): a present of a
// small change then copies only the change, and the back buffer keeps its pixels for the next one.
class WindowSubCopy
{
public:
    // Looks for the copy on the window's display; the window's context must be current.
    explicit WindowSubCopy(SDL_Window* window);

    bool isAvailable() const { return m_available; }
    // Copies the rectangle (pixels of the drawable, rows counted from the bottom as GL does) from the
    // back buffer to the screen; flushes the context's drawing first. Nothing when not available.
    void copy(int x, int y, int width, int height) const;

private:
    void* m_display = nullptr;
    unsigned long m_drawable = 0;
    bool m_available = false;
};

} // namespace platform::gpu
