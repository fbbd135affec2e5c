// The whole road on the real window and the OpenGL renderer (tests/programs/road_player.cpp): a new
// player, the main menu, the loading bar, the farm at work, the market with customers, production at
// work and the in-game menu, played with the mouse, and left for the main menu. Every view a scene must
// show is checked on the screenshots: the picture changes where the view stands when it is hidden.
// With FARM_UPDATE_REFERENCES=1 (scripts/update-reference-pictures) the moments' screenshots are
// written into docs/ for the README, at half size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PictureFiles.h"
#include "tests/support/PlayerRun.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TempDir.h"

namespace
{

// The mean difference of the colour channels of two screenshots over a rectangle (clipped to the
// screen), 0 to 255.
double meanDifference(const platform::images::Image& a, const platform::images::Image& b, int left, int top,
                      int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, int(a.width));
    bottom = std::min(bottom, int(a.height));
    double sum = 0.0;
    std::size_t count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int channel = 0; channel < 3; ++channel)
            {
                sum += std::abs(int(test::screenshotPixel(a, unsigned(x), unsigned(y))[channel]) -
                                int(test::screenshotPixel(b, unsigned(x), unsigned(y))[channel]));
                ++count;
            }
    return count ? sum / double(count) : 0.0;
}

// The picture at half its size (each pixel the mean of four), which keeps the README's files small.
platform::images::Image halfSize(const platform::images::Image& full)
{
    platform::images::Image half;
    half.width = full.width / 2;
    half.height = full.height / 2;
    half.rgba.resize(std::size_t(half.width) * half.height * 4);
    for (unsigned y = 0; y < half.height; ++y)
        for (unsigned x = 0; x < half.width; ++x)
            for (unsigned channel = 0; channel < 4; ++channel)
            {
                unsigned sum = 0;
                for (unsigned dy = 0; dy < 2; ++dy)
                    for (unsigned dx = 0; dx < 2; ++dx)
                        sum += test::screenshotPixel(full, 2 * x + dx, 2 * y + dy)[channel];
                half.rgba[(std::size_t(y) * half.width + x) * 4 + channel] = std::uint8_t((sum + 2) / 4);
            }
    return half;
}

bool said(const test::sPlayerRun& run, const std::string& line)
{
    return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

TEST(RoadOnScreen, TheFarmTheMarketAndProductionShowTheirViews)
{
    test::TempDir xdg;
    const test::sPlayerRun run = test::runPlayer("road_player", xdg);
    std::string all;
    for (const std::string& line : run.lines)
        all += line + "\n";
    ASSERT_EQ(run.exit_code, 0) << all << run.errors;
    EXPECT_TRUE(said(run, "left the game for the main menu")) << all;
    const char* const moments[] = {"profile", "menu", "loading", "farm", "market", "production", "game_menu"};
    for (const char* moment : moments)
        EXPECT_TRUE(said(run, std::string("screenshot ") + moment)) << moment << "\n" << all;
    EXPECT_EQ(all.find("missing"), std::string::npos) << all;

    int views = 0;
    for (const std::string& line : run.lines)
    {
        std::istringstream words(line);
        std::string word, moment, view;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!(words >> word >> moment >> view >> left >> top >> right >> bottom) || word != "view")
            continue;
        ++views;
        SCOPED_TRACE(moment + ": " + view);
        const platform::images::Image with = test::readScreenshot(xdg, moment + ".jpg");
        const platform::images::Image without = test::readScreenshot(xdg, moment + "-" + view + ".jpg");
        ASSERT_EQ(with.width, 800u);
        ASSERT_EQ(without.width, 800u);
        EXPECT_GT(meanDifference(with, without, left, top, right, bottom), 4.0)
            << "the " << view << " is not on the screenshot at " << left << "," << top << " - " << right << ","
            << bottom;
    }
    EXPECT_EQ(views, 8) << all;

    if (test::updatingReferencePictures())
        for (const char* moment : moments)
            test::writePng(std::filesystem::path(FARM_SOURCE_DIR) / "docs" / (std::string(moment) + ".png"),
                           halfSize(test::readScreenshot(xdg, std::string(moment) + ".jpg")));
}

} // namespace
