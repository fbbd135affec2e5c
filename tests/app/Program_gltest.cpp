#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "tests/support/PlayerRun.h"
#include "tests/support/TempDir.h"

namespace
{

// The program's road on the real window and the OpenGL renderer, over the build's data folder, with a
// fake clock (tests/programs/splash_player.cpp): the splash fades in, a keystroke skips the first logo,
// and the screenshot then shows the second.
TEST(ProgramOnScreen, AKeystrokeBringsTheSecondLogoOnScreen)
{
    test::TempDir xdg;
    const test::sPlayerRun run = test::runPlayer("splash_player", xdg);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"key pressed while logo 1 was up",
                                                   "screenshot while logo 2 was up", "exit 0"}))
        << run.errors;

    const platform::images::Image shot = test::readScreenshot(xdg, "splash.jpg");
    ASSERT_EQ(shot.width, 800u);
    ASSERT_EQ(shot.height, 600u);
    const auto expectColour = [&](unsigned x, unsigned y, int r, int g, int b, const char* what)
    { test::expectScreenshotColour(shot, x, y, r, g, b, what); };
    // The second logo: 640 x 400 in the centre (80..720, 100..500), blue inside a dark brown border.
    expectColour(140, 140, 0x3B, 0x82, 0xD6, "the second logo's face");
    expectColour(660, 460, 0x3B, 0x82, 0xD6, "the second logo's face");
    expectColour(84, 300, 0x3B, 0x2A, 0x1A, "the second logo's border");
    // Around it the screen is black: the first logo (800 x 600, green) is gone.
    expectColour(40, 40, 0, 0, 0, "the screen around the logo");
    expectColour(760, 560, 0, 0, 0, "the screen around the logo");
}

} // namespace
