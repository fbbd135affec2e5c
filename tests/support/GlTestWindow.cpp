/*
 * Keeps one 800 by 600 SDL window for the whole run and reads single pixels of it back through
 * Xlib.
 */
#include "tests/support/GlTestWindow.h"

#include "platform/SdlWindow.h"
#include "platform/Window.h"

// Last: the X headers define names that other headers use.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace test
{

platform::Window& glTestWindow()
{
    // release() gives up ownership, so no destructor closes the window at exit.
    static platform::Window* const window =
        platform::createSdlWindow("gl test", "farm-gl-test", 800, 600).release();
    return *window;
}

std::uint32_t shownPixel(int x, int y)
{
    auto& window = dynamic_cast<platform::SdlWindow&>(glTestWindow());
    SDL_SysWMinfo info;
    // SDL reads this version before filling info, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.handle(), &info) || info.subsystem != SDL_SYSWM_X11)
        return 0xFFFFFFFF;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return std::uint32_t(pixel & 0xFFFFFF);
}

} // namespace test
