#include "platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// The window hands on the desktop's clipboard text as UTF-8 (SDL keeps its own clipboard without a
// display).
TEST(SdlWindowClipboard, GivesTheDesktopsTextAsUtf8)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = platform::createSdlWindow("clipboard", "farm-clipboard-test", 320, 200);
    SDL_SetClipboardText("");
    EXPECT_FALSE(window->hasClipboardText());
    EXPECT_EQ(window->clipboardText(), "");
    SDL_SetClipboardText("h\xC3\xA9llo");
    EXPECT_TRUE(window->hasClipboardText());
    EXPECT_EQ(window->clipboardText(), "h\xC3\xA9llo");
}

} // namespace
