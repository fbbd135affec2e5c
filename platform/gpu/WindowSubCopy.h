#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpu/PixelRects.h"

struct SDL_Window;

namespace platform::gpu
{

// Changes closer than this many pixels that did not change are copied to the screen as one rectangle:
// each copy is a request the window system answers, about 30 us of the program's time, against a
// fraction of a nanosecond a pixel for the copy itself. The back buffer holds the whole picture, so a
// larger copy shows again only what the screen shows already.
constexpr std::int64_t kScreenCopyFoldWaste = 65536;
constexpr std::size_t kMostScreenCopies = 4;

// The rectangles to copy to the screen for the changed ones given, written into copies (kept by the
// caller, so that a present allocates nothing): folded into at most kMostScreenCopies that do not
// overlap and hold every changed pixel.
void screenCopiesOf(const std::vector<PixelRect>& changed, std::vector<PixelRect>& copies);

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
