#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

// The program's road on the real window and the OpenGL renderer, over the build's data folder, with a
// fake clock (tests/programs/splash_player.cpp): the splash fades in, a keystroke skips the first logo,
// and the screenshot then shows the second.
TEST(ProgramOnScreen, AKeystrokeBringsTheSecondLogoOnScreen)
{
    test::TempDir xdg;
    test::ChildProcess player(std::string(FARM_BINARY_DIR) + "/test_programs/splash_player", {},
                              {"XDG_DATA_HOME=" + xdg.path().string(), "BRONTEL_MESSAGEBOX=stderr",
                               // The display libraries keep memory until the process ends.
                               "ASAN_OPTIONS=detect_leaks=0"});
    std::vector<std::string> lines;
    for (std::string line; player.readLine(line, 120000);)
        lines.push_back(line);
    // A player that stopped talking without ending is stopped.
    if (lines.empty() || lines.back().rfind("exit ", 0) != 0)
        player.sendSignal(SIGKILL);
    EXPECT_EQ(player.wait(), 0) << player.errorOutput();
    EXPECT_EQ(lines, (std::vector<std::string>{"key pressed while logo 1 was up",
                                               "screenshot while logo 2 was up", "exit 0"}))
        << player.errorOutput();

    const std::string bytes = test::readFile(xdg.path() / "farm-game" / "splash.jpg");
    platform::images::Image shot;
    std::string error;
    ASSERT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size(), shot, error))
        << error;
    ASSERT_EQ(shot.width, 800u);
    ASSERT_EQ(shot.height, 600u);
    const auto expectColour = [&](unsigned x, unsigned y, int r, int g, int b, const char* what)
    {
        const std::uint8_t* p = &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
        EXPECT_NEAR(p[0], r, 12) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 12) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 12) << what << " at " << x << "," << y;
    };
    // The second logo: 640 x 400 in the centre (80..720, 100..500), blue inside a dark brown border.
    expectColour(140, 140, 0x3B, 0x82, 0xD6, "the second logo's face");
    expectColour(660, 460, 0x3B, 0x82, 0xD6, "the second logo's face");
    expectColour(84, 300, 0x3B, 0x2A, 0x1A, "the second logo's border");
    // Around it the screen is black: the first logo (800 x 600, green) is gone.
    expectColour(40, 40, 0, 0, 0, "the screen around the logo");
    expectColour(760, 560, 0, 0, 0, "the screen around the logo");
}

} // namespace
