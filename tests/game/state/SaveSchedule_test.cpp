/*
 * Drives the save schedule with made-up frame times, so no clock, file or game is needed. One test
 * plays whole stretches of frames through a helper and compares the times of the saves; the other
 * two call the schedule directly, one frame's end at a time.
 */
#include "game/state/sSaveSchedule.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

// A stretch of frames: how long, whether the game is paused, whether a level ended at its start.
struct sStretch
{
    float seconds;
    bool paused;
    bool level_end = false;
};

// Plays the stretches in frames of a quarter second, as the game does (a save at a frame's start, the
// frame's time and pause at its end), and answers the game times at which a save was made.
std::vector<float> savesOver(const std::vector<sStretch>& stretches)
{
    // A quarter is exact in binary, so the summed times carry no rounding error and can be
    // compared for equality.
    constexpr float kFrame = 0.25f;
    sSaveSchedule schedule;
    std::vector<float> saves;
    float now = 0.0f;
    for (const sStretch& stretch : stretches)
    {
        // Requested before the stretch's first take(), yet saved one frame later: a level ended at
        // 100 saves at 100.25.
        if (stretch.level_end)
            schedule.request();
        for (float end = now + stretch.seconds; now < end; now += kFrame)
        {
            if (schedule.take())
                saves.push_back(now);
            schedule.pass(kFrame, stretch.paused);
        }
    }
    return saves;
}

TEST(SaveSchedule, SavesEveryFiveMinutesAtLevelEndsAndOncePerPause)
{
    struct Case
    {
        const char* what;
        std::vector<sStretch> stretches;
        std::vector<float> saves;
    };
    // A pause that has saved holds back the next point until play resumes. Paused from 0 to 720,
    // the game saves at 300, holds the point at 600, and saves at 720.25, once the first played
    // frame has ended. The next save comes 300 seconds after that one, at 1020.25.
    const Case cases[] = {
        {"played twelve minutes", {{720.0f, false}}, {300.0f, 600.0f}},
        {"left a frame short of five minutes", {{299.75f, false}}, {}},
        {"paused from the start for twenty minutes", {{1200.0f, true}}, {300.0f}},
        {"paused twelve minutes, then played", {{720.0f, true}, {400.0f, false}}, {300.0f, 720.25f, 1020.25f}},
        {"a pause across the first point", {{200.0f, false}, {200.0f, true}, {400.0f, false}}, {300.0f, 600.0f}},
        {"two long pauses, each saved once", {{350.0f, true}, {10.0f, false}, {700.0f, true}, {1.0f, false}},
         {300.0f, 600.0f, 1060.25f}},
        {"a level ended while playing", {{100.0f, false}, {301.0f, false, true}}, {100.25f, 400.25f}},
        {"a level ended in a pause that saved", {{360.0f, true}, {460.0f, true, true}}, {300.0f, 360.25f}},
        {"a level ended before the first frame", {{1.0f, false, true}}, {0.25f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savesOver(c.stretches), c.saves) << c.what;
}

TEST(SaveSchedule, AFramesEndSettlesWhetherTheNextFrameSaves)
{
    sSaveSchedule schedule;
    schedule.request();
    EXPECT_FALSE(schedule.isDue()) << "a level's end is saved after its frame";
    EXPECT_FALSE(schedule.take());
    schedule.pass(0.25f, true);
    EXPECT_TRUE(schedule.isDue());
    EXPECT_TRUE(schedule.take());
    EXPECT_FALSE(schedule.isDue());
    EXPECT_FALSE(schedule.take()) << "one save for one due point";
    // A whole interval passes here, yet nothing falls due until the unpaused frame below.
    schedule.pass(sSaveSchedule::kInterval, true);
    EXPECT_FALSE(schedule.isDue()) << "the pause saved already";
    schedule.pass(0.25f, false);
    EXPECT_TRUE(schedule.isDue()) << "playing again saves";
}

TEST(SaveSchedule, AFrameTimeThatIsNoTimeNeitherStopsNorHurriesTheSaves)
{
    sSaveSchedule schedule;
    for (const float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -400.0f})
        schedule.pass(odd, false);
    EXPECT_FALSE(schedule.isDue());
    // Exactly one interval must be enough: had the -400 been added, the sum would still fall
    // short, and a NaN would never compare as reached.
    schedule.pass(sSaveSchedule::kInterval, false);
    EXPECT_TRUE(schedule.isDue());
}

} // namespace
