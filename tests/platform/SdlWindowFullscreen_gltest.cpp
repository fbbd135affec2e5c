// The full screen of the real window on a bare X display (no window manager, as under xvfb-run): the
// window itself must cover the display, since nobody answers a full-screen request there.
#include "platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

// Last: Xlib's macros must not reach the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace
{

struct XGeometry
{
    int x = -1, y = -1, width = 0, height = 0;
};

// Where the X server has the window, whatever SDL believes.
XGeometry serverGeometry(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XGeometry geometry;
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return geometry;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes))
        return geometry;
    ::Window child = 0;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &geometry.x,
                          &geometry.y, &child);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    return geometry;
}

TEST(SdlWindowFullscreen, WithoutAWindowManagerTheWindowCoversTheDisplayAndComesBack)
{
    auto window = platform::createSdlWindow("full screen", "farm-fullscreen-test", 800, 600);
    auto* sdl = static_cast<platform::SdlWindow*>(window.get());
    if (sdl->isHeadless())
        GTEST_SKIP() << "no X display";
    SDL_Window* raw = sdl->handle();
    if (platform::windowManagerRuns(raw))
        GTEST_SKIP() << "a window manager answers full-screen requests itself";
    window->show();
    const platform::WindowPoint desktop = window->desktopSize();

    window->setFullscreen(true);
    EXPECT_TRUE(window->isFullscreen());
    const XGeometry covering = serverGeometry(raw);
    EXPECT_EQ(covering.x, 0);
    EXPECT_EQ(covering.y, 0);
    EXPECT_EQ(covering.width, desktop.x);
    EXPECT_EQ(covering.height, desktop.y);
    EXPECT_EQ(window->drawableSize().x, desktop.x) << "the picture is drawn for the size the window has";

    window->setFullscreen(false);
    window->setClientSize(800, 600);
    EXPECT_FALSE(window->isFullscreen());
    const XGeometry windowed = serverGeometry(raw);
    EXPECT_EQ(windowed.width, 800);
    EXPECT_EQ(windowed.height, 600);
}

} // namespace
