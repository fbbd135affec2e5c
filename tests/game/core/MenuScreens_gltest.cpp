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
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

platform::images::Image readShot(const test::TempDir& xdg, const char* name)
{
    const std::string bytes = test::readFile(xdg.path() / "farm-game" / name);
    platform::images::Image shot;
    std::string error;
    EXPECT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                             shot, error))
        << name << ": " << error;
    return shot;
}

const std::uint8_t* pixel(const platform::images::Image& shot, unsigned x, unsigned y)
{
    return &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
}

void expectColour(const platform::images::Image& shot, unsigned x, unsigned y, int r, int g, int b, const char* what)
{
    const std::uint8_t* p = pixel(shot, x, y);
    EXPECT_NEAR(p[0], r, 16) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 16) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 16) << what << " at " << x << "," << y;
}

// Pixels of the band brighter (or darker) than the limit in every channel: the letters of a text.
int countPixels(const platform::images::Image& shot, unsigned left, unsigned top, unsigned right,
                unsigned bottom, bool bright, int limit)
{
    int count = 0;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = left; x < right; ++x)
        {
            const std::uint8_t* p = pixel(shot, x, y);
            const bool hit = bright ? (p[0] > limit && p[1] > limit && p[2] > limit)
                                    : (p[0] < limit && p[1] < limit && p[2] < limit);
            count += hit ? 1 : 0;
        }
    return count;
}

TEST(MenusOnScreen, TheLoadingBarFillsUnderAdviceAndTheMenuShowsTheNewPlayer)
{
    test::TempDir xdg;
    test::ChildProcess player(std::string(FARM_BINARY_DIR) + "/test_programs/menu_player", {},
                              {"XDG_DATA_HOME=" + xdg.path().string(), "BRONTEL_MESSAGEBOX=stderr",
                               // The display libraries keep memory until the process ends.
                               "ASAN_OPTIONS=detect_leaks=0"});
    std::vector<std::string> lines;
    for (std::string line; player.readLine(line, 120000);)
        lines.push_back(line);
    if (lines.empty() || lines.back().rfind("exit ", 0) != 0)
        player.sendSignal(SIGKILL);
    EXPECT_EQ(player.wait(), 0) << player.errorOutput();
    ASSERT_EQ(lines, (std::vector<std::string>{"screenshot while the bar was partly filled",
                                               "name typed in the new-player dialog", "screenshot of the main menu",
                                               "exit 0"}))
        << player.errorOutput();

    if (const char* keep = std::getenv("FARM_KEEP_SCREENSHOTS"))
        for (const char* name : {"loading.jpg", "menu.jpg"})
            std::filesystem::copy_file(xdg.path() / "farm-game" / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    const platform::images::Image loading = readShot(xdg, "loading.jpg");
    ASSERT_EQ(loading.width, 800u);
    ASSERT_EQ(loading.height, 600u);
    // The bar (200..600 at y 470) is filled in sun yellow from its left end, not yet to its right end.
    expectColour(loading, 215, 470, 0xF2, 0xB4, 0x00, "the filled part of the bar");
    EXPECT_LT(int(pixel(loading, 590, 474)[0]) + int(pixel(loading, 590, 474)[1]), 2 * 0x80)
        << "the end of the bar is still empty";
    EXPECT_GT(countPixels(loading, 120, 505, 680, 560, true, 200), 100) << "the advice's letters";

    const platform::images::Image menu = readShot(xdg, "menu.jpg");
    ASSERT_EQ(menu.width, 800u);
    // The menu's panel with the player's name in dark letters, the Start button in leaf green.
    expectColour(menu, 290, 200, 0xF3, 0xE6, 0xC4, "the menu's panel");
    EXPECT_GT(countPixels(menu, 340, 165, 460, 200, false, 90), 60) << "the name's letters";
    expectColour(menu, 310, 240, 0x5B, 0x8C, 0x3A, "the Start button");
}

} // namespace
