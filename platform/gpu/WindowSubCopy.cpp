/*
 * Shows parts of a window's back buffer on screen through GLX. The constructor settles once
 * whether that is possible, and copy() does nothing if any of its tests failed.
 */
#include "platform/gpu/WindowSubCopy.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace platform::gpu
{

void screenCopiesOf(const std::vector<PixelRect>& changed, std::vector<PixelRect>& copies)
{
    copies = changed;
    foldRects(copies, kMostScreenCopies, kScreenCopyFoldWaste);
}

WindowSubCopy::WindowSubCopy(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the record, so it must be set before
    // the call below.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    // Without a current GLX context the members keep their defaults and the copy stays
    // unavailable.
    if (!display || !glXGetCurrentContext())
        return;
    m_display = display;
    m_drawable = info.info.x11.window;
    m_available = epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

void WindowSubCopy::copy(int x, int y, int width, int height) const
{
    if (!m_available || width <= 0 || height <= 0)
        return;
    glXCopySubBufferMESA(static_cast<Display*>(m_display), static_cast<GLXDrawable>(m_drawable), x, y, width,
                         height);
}

} // namespace platform::gpu
