// The menus on the real window and the OpenGL renderer, over the build's data folder, with a fake clock
// (tests/programs/menu_player.cpp): the loading bar partly filled under a line of advice, then the main
// menu with the new player's name.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "tests/support/PlayerRun.h"

namespace
{

void expectColour(const platform::images::Image& shot, unsigned x, unsigned y, int r, int g, int b,
                  const char* what)
{
    test::expectScreenshotColour(shot, x, y, r, g, b, what, 16);
}

// Pixels of the band brighter (or darker) than the limit in every channel: the letters of a text.
int countPixels(const platform::images::Image& shot, unsigned left, unsigned top, unsigned right,
                unsigned bottom, bool bright, int limit)
{
    int count = 0;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = left; x < right; ++x)
        {
            const std::uint8_t* p = test::screenshotPixel(shot, x, y);
            const bool hit = bright ? (p[0] > limit && p[1] > limit && p[2] > limit)
                                    : (p[0] < limit && p[1] < limit && p[2] < limit);
            count += hit ? 1 : 0;
        }
    return count;
}

TEST(MenusOnScreen, TheLoadingBarFillsUnderAdviceAndTheMenuShowsTheNewPlayer)
{
    test::TempDir xdg;
    const test::sPlayerRun run = test::runPlayer("menu_player", xdg);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run.lines, (std::vector<std::string>{"screenshot while the bar was partly filled",
                                                   "name typed in the new-player dialog",
                                                   "screenshot of the main menu", "exit 0"}))
        << run.errors;

    if (const char* keep = std::getenv("FARM_KEEP_SCREENSHOTS"))
        for (const char* name : {"loading.jpg", "menu.jpg"})
            std::filesystem::copy_file(xdg.path() / "farm-game" / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    const platform::images::Image loading = test::readScreenshot(xdg, "loading.jpg");
    ASSERT_EQ(loading.width, 800u);
    ASSERT_EQ(loading.height, 600u);
    // The bar (200..600 at y 470) is filled in sun yellow from its left end, not yet to its right end.
    expectColour(loading, 215, 470, 0xF2, 0xB4, 0x00, "the filled part of the bar");
    EXPECT_LT(int(test::screenshotPixel(loading, 590, 474)[0]) +
                  int(test::screenshotPixel(loading, 590, 474)[1]),
              2 * 0x80)
        << "the end of the bar is still empty";
    EXPECT_GT(countPixels(loading, 120, 505, 680, 560, true, 200), 100) << "the advice's letters";

    const platform::images::Image menu = test::readScreenshot(xdg, "menu.jpg");
    ASSERT_EQ(menu.width, 800u);
    // The menu's panel with the player's name in dark letters, the Start button in leaf green.
    expectColour(menu, 290, 200, 0xF3, 0xE6, 0xC4, "the menu's panel");
    EXPECT_GT(countPixels(menu, 340, 165, 460, 200, false, 90), 60) << "the name's letters";
    expectColour(menu, 310, 240, 0x5B, 0x8C, 0x3A, "the Start button");
}

} // namespace
