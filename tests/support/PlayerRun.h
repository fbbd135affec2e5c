#pragma once

// Runs a player program (tests/programs/*_player.cpp) on the real window and reads its screenshots.

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/images/JpegCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace test
{

// What a player program printed and how it ended.
struct sPlayerRun
{
    std::vector<std::string> lines;
    int exit_code = -1;
    std::string errors;
};

// Runs the player with its user folder under xdg (and the arguments given) and collects its lines; a
// player that stops talking without ending is stopped.
inline sPlayerRun runPlayer(const std::string& name, const TempDir& xdg,
                            const std::vector<std::string>& arguments = {})
{
    ChildProcess player(std::string(FARM_BINARY_DIR) + "/test_programs/" + name, arguments,
                        {"XDG_DATA_HOME=" + xdg.path().string(), "BRONTEL_MESSAGEBOX=stderr",
                         // The display libraries keep memory until the process ends.
                         "ASAN_OPTIONS=detect_leaks=0"});
    sPlayerRun run;
    for (std::string line; player.readLine(line, 120000);)
        run.lines.push_back(line);
    if (run.lines.empty() || run.lines.back().rfind("exit ", 0) != 0)
        player.sendSignal(SIGKILL);
    run.exit_code = player.wait();
    run.errors = player.errorOutput();
    return run;
}

// A screenshot the player saved in its user folder.
inline platform::images::Image readScreenshot(const TempDir& xdg, const std::string& name)
{
    const std::string bytes = readFile(xdg.path() / "farm-game" / name);
    platform::images::Image shot;
    std::string error;
    EXPECT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size(), shot, error))
        << name << ": " << error;
    return shot;
}

inline const std::uint8_t* screenshotPixel(const platform::images::Image& shot, unsigned x, unsigned y)
{
    return &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
}

// The pixel's colour within a JPEG's tolerance.
inline void expectScreenshotColour(const platform::images::Image& shot, unsigned x, unsigned y, int r, int g,
                                   int b, const char* what, int tolerance = 12)
{
    const std::uint8_t* p = screenshotPixel(shot, x, y);
    EXPECT_NEAR(p[0], r, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << what << " at " << x << "," << y;
}

} // namespace test
