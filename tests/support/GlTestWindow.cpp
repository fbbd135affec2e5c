#include "tests/support/GlTestWindow.h"

#include "platform/Window.h"

namespace test
{

platform::Window& glTestWindow()
{
    static platform::Window* const window =
        platform::createSdlWindow("gl test", "farm-gl-test", 800, 600).release();
    return *window;
}

} // namespace test
