// The level windows on the real window and the OpenGL renderer, over the build's data folder, with a fake
// clock (tests/programs/level_player.cpp): a new game's HUD with the task letter of the scenario's first
// level, the experience window opened from the HUD, the first level's announcement over the HUD, and the
// goal panel once it is accepted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PlayerRun.h"

namespace
{

void expectWindowColour(const platform::images::Image& shot, unsigned x, unsigned y, int r, int g, int b,
                  const char* what)
{
    test::expectScreenshotColour(shot, x, y, r, g, b, what, 16);
}

TEST(LevelWindowsOnScreen, TheLetterTheExperienceWindowAndTheFirstLevelsAnnouncementShowOverTheHud)
{
    test::TempDir xdg;
    const test::sPlayerRun run = test::runPlayer("level_player", xdg);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run.lines, (std::vector<std::string>{"game started from the main menu", "screenshot of the task letter",
                                                   "screenshot of the experience window",
                                                   "screenshot of the first level's announcement",
                                                   "screenshot of the goal panel", "exit 0"}))
        << run.errors;
    if (const char* keep = std::getenv("FARM_KEEP_SCREENSHOTS"))
        for (const char* name : {"letter.jpg", "experience.jpg", "level.jpg", "goals.jpg"})
            std::filesystem::copy_file(xdg.path() / "farm-game" / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);

    const platform::images::Image letter = test::readScreenshot(xdg, "letter.jpg");
    ASSERT_EQ(letter.width, 800u);
    // The letter's red seal in the middle of the button at (90, 110).
    expectWindowColour(letter, 90, 112, 0xC0, 0x39, 0x2B, "the letter's seal");

    const platform::images::Image experience = test::readScreenshot(xdg, "experience.jpg");
    ASSERT_EQ(experience.width, 800u);
    expectWindowColour(experience, 600, 480, 0xE9, 0xD9, 0xAE, "the strip of unlock slots");
    expectWindowColour(experience, 260, 410, 0xE9, 0xD9, 0xAE, "the market ladder's first row");
    expectWindowColour(experience, 108, 420, 0x6F, 0xA8, 0x5A, "the market bar, filled to the player's level");

    const platform::images::Image level = test::readScreenshot(xdg, "level.jpg");
    ASSERT_EQ(level.width, 800u);
    expectWindowColour(level, 600, 330, 0xF3, 0xE6, 0xC4, "the announcement's face");
    expectWindowColour(level, 250, 191, 0xF2, 0xB4, 0x00, "the farmer's straw hat");
    expectWindowColour(level, 400, 470, 0x5B, 0x8C, 0x3A, "the OK button");

    // Accepted, the lesson's goal panel stands at the bottom of the HUD.
    const platform::images::Image goals = test::readScreenshot(xdg, "goals.jpg");
    ASSERT_EQ(goals.width, 800u);
    expectWindowColour(goals, 460, 578, 0xE9, 0xD9, 0xAE, "the goal panel");
}

} // namespace
