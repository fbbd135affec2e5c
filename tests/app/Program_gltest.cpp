#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TempDir.h"

namespace
{

// The program's road on the real window and the OpenGL renderer, over the build's data folder, with a
// fake clock (tests/programs/splash_player.cpp): the splash fades in, a screenshot shows the title, a
// keystroke skips the first logo, and the second screenshot then shows the second. The title's screenshot
// is the README's (docs/splash.jpg), written anew by scripts/update-reference-pictures.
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
    EXPECT_EQ(lines, (std::vector<std::string>{"title screenshot while logo 1 was up",
                                               "key pressed while logo 1 was up",
                                               "screenshot while logo 2 was up", "exit 0"}))
        << player.errorOutput();

    // The title, over the whole screen: the sky above the title and the meadow at the bottom.
    const std::string title_bytes = test::readFile(xdg.path() / "farm-game" / "title.jpg");
    const platform::images::Image title = test::decodePicture(title_bytes, "title.jpg");
    ASSERT_EQ(title.width, 800u);
    ASSERT_EQ(title.height, 600u);
    const auto expectColour = [](const platform::images::Image& shot, unsigned x, unsigned y, int r, int g,
                                   int b, const char* what)
    {
        const std::uint8_t* p = &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
        EXPECT_NEAR(p[0], r, 12) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 12) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 12) << what << " at " << x << "," << y;
    };
    expectColour(title, 400, 30, 0x8E, 0xC5, 0xEA, "the sky over the title");
    expectColour(title, 400, 560, 0x6F, 0xA8, 0x5A, "the meadow");
    if (test::updatingReferencePictures())
        test::writeFile(std::filesystem::path(FARM_SOURCE_DIR) / "docs" / "splash.jpg", title_bytes);

    const platform::images::Image shot =
        test::decodePicture(test::readFile(xdg.path() / "farm-game" / "splash.jpg"), "splash.jpg");
    ASSERT_EQ(shot.width, 800u);
    ASSERT_EQ(shot.height, 600u);
    // The second logo: 640 x 400 in the centre (80..720, 100..500), blue inside a dark brown border.
    expectColour(shot, 140, 140, 0x3B, 0x82, 0xD6, "the second logo's face");
    expectColour(shot, 660, 460, 0x3B, 0x82, 0xD6, "the second logo's face");
    expectColour(shot, 84, 300, 0x3B, 0x2A, 0x1A, "the second logo's border");
    // Around it the screen is black: the first logo (800 x 600, the title over its sky) is gone.
    expectColour(shot, 40, 40, 0, 0, 0, "the screen around the logo");
    expectColour(shot, 760, 560, 0, 0, 0, "the screen around the logo");
}

} // namespace
