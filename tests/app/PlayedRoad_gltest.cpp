// The whole road on the real window and the OpenGL renderer (tests/programs/road_player.cpp): a new
// player, the main menu, the loading bar, the tutorial's first pointing bubble, the level's goals, the
// farm at work, the farmer digging, sowing, watering and harvesting, the market with customers and the
// award they earn, production at work and the in-game menu, played with the mouse, and left for the main
// menu; then the program started again resumes the saved game. Every view a moment must show is checked
// on the screenshots: the picture changes where the view stands when it is hidden. With
// FARM_UPDATE_REFERENCES=1 (scripts/update-reference-pictures) the moments' screenshots are written into
// docs/ for the README, at half size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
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

struct sMomentViews
{
    const char* moment;
    std::vector<std::string> views;
};

// Each moment of the road with the views its screenshot must show (none checked for the menus).
const sMomentViews kMoments[] = {
    {"profile", {}},
    {"menu", {}},
    {"loading", {}},
    {"tutorial", {"bubble", "arrow"}},
    {"goals", {"button"}},
    {"farm", {"warehouse", "well", "farmer", "plot"}},
    {"dig", {"farmer", "plot"}},
    {"sow", {"farmer", "plot"}},
    {"water", {"farmer", "plot"}},
    {"harvest", {"farmer", "plot"}},
    {"market", {"stall", "competitor", "customer"}},
    {"award", {"panel"}},
    {"production", {"building"}},
    {"game_menu", {}},
    {"resume", {"warehouse", "plot"}},
};

struct sViewPlace
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The places of the views the player printed ("view <moment> <view> <left> <top> <right> <bottom>"),
// by "<moment>-<view>".
std::map<std::string, sViewPlace> viewPlaces(const test::sPlayerRun& run)
{
    std::map<std::string, sViewPlace> places;
    for (const std::string& line : run.lines)
    {
        std::istringstream words(line);
        std::string word, moment, view;
        sViewPlace place;
        if (words >> word >> moment >> view >> place.left >> place.top >> place.right >> place.bottom &&
            word == "view")
            places[moment + "-" + view] = place;
    }
    return places;
}

// The line the player printed that starts with the prefix, or empty.
std::string lineStarting(const test::sPlayerRun& run, const std::string& prefix)
{
    for (const std::string& line : run.lines)
        if (line.rfind(prefix, 0) == 0)
            return line;
    return std::string();
}

std::string allLines(const test::sPlayerRun& run)
{
    std::string all;
    for (const std::string& line : run.lines)
        all += line + "\n";
    return all;
}

TEST(RoadOnScreen, EachMomentShowsItsViewsAndTheGameResumesAfterARestart)
{
    test::TempDir xdg;
    const test::sPlayerRun run = test::runPlayer("road_player", xdg);
    const std::string all = allLines(run);
    ASSERT_EQ(run.exit_code, 0) << all << run.errors;
    EXPECT_TRUE(said(run, "left the game for the main menu")) << all;
    EXPECT_EQ(all.find("missing"), std::string::npos) << all;

    // The program started again over the same player's folder.
    const test::sPlayerRun resumed = test::runPlayer("road_player", xdg, {"resume"});
    const std::string resumed_all = allLines(resumed);
    ASSERT_EQ(resumed.exit_code, 0) << resumed_all << resumed.errors;
    EXPECT_EQ(resumed_all.find("missing"), std::string::npos) << resumed_all;
    const std::string left_state = lineStarting(run, "state ");
    EXPECT_FALSE(left_state.empty()) << all;
    EXPECT_EQ(lineStarting(resumed, "state "), left_state) << resumed_all;

    // The in-game menu opened over the busy market: every view of the square is drawn under its shade.
    std::istringstream layering(lineStarting(run, "over market game_menu "));
    std::string over, scene, window, below_word, above_word;
    int below = 0;
    int above = -1;
    layering >> over >> scene >> window >> below_word >> below >> above_word >> above;
    EXPECT_GT(below, 0) << "no view of the square under the menu\n" << all;
    EXPECT_EQ(above, 0) << all;

    std::map<std::string, sViewPlace> places = viewPlaces(run);
    places.merge(viewPlaces(resumed));
    for (const sMomentViews& moment : kMoments)
    {
        EXPECT_TRUE(said(run, std::string("screenshot ") + moment.moment) ||
                    said(resumed, std::string("screenshot ") + moment.moment))
            << moment.moment << "\n"
            << all << resumed_all;
        for (const std::string& view : moment.views)
        {
            SCOPED_TRACE(std::string(moment.moment) + ": " + view);
            const auto place = places.find(moment.moment + ("-" + view));
            if (place == places.end())
            {
                ADD_FAILURE() << "not checked";
                continue;
            }
            const platform::images::Image with =
                test::readScreenshot(xdg, std::string(moment.moment) + ".jpg");
            const platform::images::Image without =
                test::readScreenshot(xdg, std::string(moment.moment) + "-" + view + ".jpg");
            ASSERT_EQ(with.width, 800u);
            ASSERT_EQ(without.width, 800u);
            const sViewPlace& at = place->second;
            EXPECT_GT(meanDifference(with, without, at.left, at.top, at.right, at.bottom), 4.0)
                << "the " << view << " is not on the screenshot at " << at.left << "," << at.top << " - "
                << at.right << "," << at.bottom;
        }
    }

    if (test::updatingReferencePictures())
        for (const sMomentViews& moment : kMoments)
            test::writePng(std::filesystem::path(FARM_SOURCE_DIR) / "docs" /
                               (std::string(moment.moment) + ".png"),
                           halfSize(test::readScreenshot(xdg, std::string(moment.moment) + ".jpg")));
}

} // namespace
