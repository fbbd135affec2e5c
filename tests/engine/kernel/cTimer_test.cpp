#include "engine/kernel/cTimer.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/FakeClock.h"
#include "tests/support/FakeConstants.h"

namespace
{

using Engine::cTimer;

constexpr float kZeroFrame = 0.000001f;

float seconds(std::uint64_t ms)
{
    return static_cast<float>(static_cast<double>(ms) / 1000.0);
}

// A timer on a fake clock, with a constants service only when some Time values are given.
struct TimerRig
{
    explicit TimerRig(std::optional<std::wstring> max_fps = {}, std::optional<std::wstring> min_fps = {},
                      std::uint32_t start_ms = 1000, bool with_constants = false)
        : clock(start_ms)
    {
        if (max_fps || min_fps || with_constants)
        {
            constants.emplace();
            if (max_fps)
                constants->set(L"Time", L"MaxFps", *max_fps);
            if (min_fps)
                constants->set(L"Time", L"MinFps", *min_fps);
        }
        timer.emplace(clock);
    }

    // One frame in which the game works for work_ms before it updates the clock.
    void frame(std::uint32_t work_ms = 0)
    {
        clock.advance(work_ms);
        timer->update();
    }

    platform::FakeClock clock;
    std::optional<test::FakeConstants> constants;
    std::optional<cTimer> timer;
};

// ---------------------------------------------------------------------------------------------
// Pacing: the sleep fills the frame up to 1/MaxFps, truncated to whole milliseconds.

struct PacingCase
{
    const char* name;
    std::optional<std::wstring> max_fps; // none: no constants service at all
    std::uint32_t work_ms;
    std::optional<std::uint32_t> sleep_ms; // none: the frame yields instead of sleeping
    std::uint32_t frame_ms;
};

class TimerPacingTest : public ::testing::TestWithParam<PacingCase>
{
};

TEST_P(TimerPacingTest, SleepsUpToTheMinimumFrameTime)
{
    const PacingCase& c = GetParam();
    TimerRig rig(c.max_fps);

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const std::uint32_t slept_before = rig.clock.totalSleptMs();
        const unsigned sleeps_before = rig.clock.sleepCount();
        const unsigned yields_before = rig.clock.yieldCount();

        rig.frame(c.work_ms);

        if (c.sleep_ms)
        {
            EXPECT_EQ(rig.clock.sleepCount(), sleeps_before + 1);
            EXPECT_EQ(rig.clock.totalSleptMs() - slept_before, *c.sleep_ms);
            EXPECT_EQ(rig.clock.yieldCount(), yields_before);
        }
        else
        {
            EXPECT_EQ(rig.clock.sleepCount(), sleeps_before);
            EXPECT_EQ(rig.clock.yieldCount(), yields_before + 1);
        }
        const float expected = c.frame_ms == 0 ? kZeroFrame : seconds(c.frame_ms);
        EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), expected);
    }
    EXPECT_FLOAT_EQ(rig.timer->getTime(), seconds(5 * std::uint64_t(c.frame_ms)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerPacingTest,
    ::testing::Values(
        // Defaults (MaxFps 200) with and without a constants service.
        PacingCase{"NoConstantsIdle", std::nullopt, 0, 5, 5},
        PacingCase{"NoConstantsBusy", std::nullopt, 12, std::nullopt, 12},
        // 1/30 s = 33.33 ms: the sleep is cut to 33 ms, so the loop runs slightly above 30/s.
        PacingCase{"Max30Idle", L"30", 0, 33, 33}, PacingCase{"Max30Work5", L"30", 5, 28, 33},
        PacingCase{"Max30Work40", L"30", 40, std::nullopt, 40}, PacingCase{"Max60Idle", L"60", 0, 16, 16},
        PacingCase{"Max60Work10", L"60", 10, 6, 16},
        // 1/2000 s: a remainder under 1 ms sleeps 0 ms and no time passes.
        PacingCase{"Max2000Idle", L"2000", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerConstantsTest, DefaultsHoldWhenTheTimeKeysAreMissing)
{
    TimerRig rig(std::nullopt, std::nullopt, 1000, /*with_constants=*/true);
    EXPECT_FLOAT_EQ(rig.timer->getMinFps(), 15.0f);
    rig.frame();
    EXPECT_EQ(rig.clock.totalSleptMs(), 5u);
    rig.frame(500);
    EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), 1.0f / 15.0f);
}

// ---------------------------------------------------------------------------------------------
// Draw pacing: whatever the update rate, drawing is due on about min(MaxFps, 60) frames a second.

struct DrawCase
{
    const char* name;
    std::wstring max_fps;
    int updates_per_second; // what the pacing gives with no work in the frame
    int draws_per_second;   // roughly
};

class TimerDrawDueTest : public ::testing::TestWithParam<DrawCase>
{
};

TEST_P(TimerDrawDueTest, DueFramesFollowTheDrawRate)
{
    const DrawCase& c = GetParam();
    TimerRig rig(c.max_fps);

    // Let the rate measurement settle over one simulated second, then count over the next.
    const auto run_second = [&](int& updates, int& due)
    {
        updates = due = 0;
        const float start = rig.timer->getTime();
        while (rig.timer->getTime() - start < 1.0f - 0.0005f)
        {
            rig.frame();
            ++updates;
            if (rig.timer->takeFrameDue())
                ++due;
        }
    };
    int updates = 0, due = 0;
    run_second(updates, due);
    run_second(updates, due);

    EXPECT_NEAR(updates, c.updates_per_second, 1);
    EXPECT_NEAR(due, c.draws_per_second, c.draws_per_second / 10);
    EXPECT_LE(due, updates);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerDrawDueTest,
                         ::testing::Values(DrawCase{"Max200", L"200", 200, 60},
                                           DrawCase{"Max60", L"60", 62, 60},
                                           DrawCase{"Max30", L"30", 30, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first tenth of a second has no measured rate yet: frames are still due at the draw rate, so
// that the first pictures (a fading logo) follow each other from the start.
TEST(TimerDrawDueTest, BeforeARateIsMeasuredFramesAreDueAtTheDrawRate)
{
    TimerRig rig(L"200");
    int due = 0;
    while (rig.timer->getTime() < 0.099f)
    {
        rig.frame();
        EXPECT_EQ(rig.timer->getFps(), 0.0f);
        due += rig.timer->takeFrameDue();
    }
    EXPECT_NEAR(due, 6, 1) << "about one frame in 1/60 s over 0.1 s";
}

TEST(TimerRateTest, MeasuredRateStartsAtZeroAndFollowsTheLoop)
{
    TimerRig rig;
    rig.frame();
    EXPECT_EQ(rig.timer->getFps(), 0.0f);
    for (int i = 0; i < 200; ++i)
        rig.frame();
    // The update that closes a measurement is not counted, so the reading stays a little under 200.
    EXPECT_GT(rig.timer->getFps(), 180.0f);
    EXPECT_LE(rig.timer->getFps(), 200.0f);
}

// ---------------------------------------------------------------------------------------------
// Clamping: no frame reports more than 1/MinFps, and a clamped frame is always drawn.

struct ClampCase
{
    const char* name;
    std::optional<std::wstring> min_fps_constant;
    std::optional<float> set_min_fps;
    std::uint32_t work_ms;
    float real_delta;
    bool due;
};

class TimerClampTest : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(TimerClampTest, LongFramesAreCutToTheMaximumFrameTime)
{
    const ClampCase& c = GetParam();
    TimerRig rig(std::nullopt, c.min_fps_constant);
    if (c.set_min_fps)
        rig.timer->setMinFps(*c.set_min_fps);
    // A measured rate of about 200 updates a second, and a frame just made due: the pacing then adds
    // under a third of a due frame for the next update, so only a clamp can make it due.
    for (int i = 0; i < 150; ++i)
        rig.frame();
    rig.timer->takeFrameDue();
    while (!rig.timer->takeFrameDue())
        rig.frame();
    const float start = rig.timer->getTime();

    rig.frame(c.work_ms);

    EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), c.real_delta);
    EXPECT_FLOAT_EQ(rig.timer->getDelta(), c.real_delta);
    EXPECT_EQ(rig.timer->takeFrameDue(), c.due);
    // The running time is never clamped.
    EXPECT_NEAR(rig.timer->getTime() - start, seconds(c.work_ms), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerClampTest,
    ::testing::Values(ClampCase{"HalfSecondDefault", std::nullopt, std::nullopt, 500, 1.0f / 15.0f, true},
                      ClampCase{"JustOverDefault", std::nullopt, std::nullopt, 80, 1.0f / 15.0f, true},
                      ClampCase{"UnderDefault", std::nullopt, std::nullopt, 60, 0.060f, false},
                      ClampCase{"HalfSecondSetMin30", std::nullopt, 30.0f, 500, 1.0f / 30.0f, true},
                      ClampCase{"JustOverSetMin30", std::nullopt, 30.0f, 40, 1.0f / 30.0f, true},
                      ClampCase{"UnderSetMin30", std::nullopt, 30.0f, 30, 0.030f, false},
                      ClampCase{"ConstantMin30", L"30", std::nullopt, 40, 1.0f / 30.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerMinFpsTest, MinFpsComesFromConstantsOrSetter)
{
    TimerRig rig(std::nullopt, L"25");
    EXPECT_FLOAT_EQ(rig.timer->getMinFps(), 25.0f);
    rig.timer->setMinFps(30.0f);
    EXPECT_FLOAT_EQ(rig.timer->getMinFps(), 30.0f);
}

// ---------------------------------------------------------------------------------------------
// Frame time: reset, speed, zero frames.

TEST(TimerTest, ResetMakesThisFrameAndTheNextReportZero)
{
    TimerRig rig;
    rig.frame(20);
    ASSERT_GT(rig.timer->getRealDelta(), 0.0f);

    rig.clock.advance(20);
    rig.timer->reset();
    EXPECT_EQ(rig.timer->getRealDelta(), 0.0f);
    EXPECT_EQ(rig.timer->getDelta(), 0.0f);

    rig.frame(20);
    EXPECT_EQ(rig.timer->getRealDelta(), 0.0f);
    EXPECT_EQ(rig.timer->getDelta(), 0.0f);

    rig.frame(20);
    EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), 0.020f);
    // Time keeps running through the reset.
    EXPECT_FLOAT_EQ(rig.timer->getTime(), 0.080f);
}

class TimerSpeedTest : public ::testing::TestWithParam<float>
{
};

TEST_P(TimerSpeedTest, ScalesTheDeltaButNotTheTime)
{
    const float speed = GetParam();
    TimerRig rig;
    rig.frame(20);
    rig.timer->setSpeed(speed);
    EXPECT_EQ(rig.timer->getSpeed(), speed);
    EXPECT_FLOAT_EQ(rig.timer->getDelta(), 0.020f) << "the speed applies from the next update";

    rig.frame(30);
    EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), 0.030f);
    EXPECT_FLOAT_EQ(rig.timer->getDelta(), speed * 0.030f);
    EXPECT_EQ(rig.timer->getFrameTime(), rig.timer->getDelta());
    EXPECT_FLOAT_EQ(rig.timer->getTime(), 0.050f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TimerSpeedTest, ::testing::Values(2.0f, 0.5f, 0.0f));

TEST(TimerTest, UpdatesWithinOneMillisecondNeverReportZero)
{
    TimerRig rig(L"2000"); // the pacing sleeps 0 ms, so no time passes
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.timer->getRealDelta(), kZeroFrame);
    EXPECT_EQ(rig.timer->getDelta(), kZeroFrame);
    EXPECT_EQ(rig.timer->getTime(), 0.0f);
}

TEST(TimerTest, FirstFrameIsDueAndTheFlagCanBeSwapped)
{
    TimerRig rig;
    rig.frame();
    EXPECT_TRUE(rig.timer->takeFrameDue());
    EXPECT_FALSE(rig.timer->takeFrameDue());

    EXPECT_FALSE(rig.timer->setFrameDue(true));
    EXPECT_TRUE(rig.timer->setFrameDue(true));
    EXPECT_TRUE(rig.timer->setFrameDue(false));
    EXPECT_FALSE(rig.timer->takeFrameDue());
}

// ---------------------------------------------------------------------------------------------
// The millisecond counter: a reading below the last one counts as a 1 ms step.

struct CounterCase
{
    const char* name;
    std::uint32_t start_ms;
    std::uint32_t next_ms;
    std::uint32_t step_ms;
};

class TimerCounterTest : public ::testing::TestWithParam<CounterCase>
{
};

TEST_P(TimerCounterTest, StepsFromReadingToReading)
{
    const CounterCase& c = GetParam();
    TimerRig rig(L"2000", std::nullopt, c.start_ms); // frames of 1 ms or more need no sleep
    rig.clock.set(c.next_ms);
    rig.timer->update();
    EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), seconds(c.step_ms));
    EXPECT_FLOAT_EQ(rig.timer->getTime(), seconds(c.step_ms));

    // Counting goes on normally from the new reading.
    rig.frame(10);
    EXPECT_FLOAT_EQ(rig.timer->getRealDelta(), 0.010f);
    EXPECT_FLOAT_EQ(rig.timer->getTime(), seconds(c.step_ms + 10));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerCounterTest,
                         ::testing::Values(CounterCase{"Forward", 5000, 5020, 20},
                                           CounterCase{"Wrapped", 0xFFFFFFF0u, 0x10u, 1},
                                           CounterCase{"Backwards", 5000, 4000, 1},
                                           CounterCase{"NearTheTop", 0xFFFFFFC0u, 0xFFFFFFE8u, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Long runs: the total is kept in whole milliseconds, so frame times stay exact after hours.

class TimerLongRunTest : public ::testing::TestWithParam<int>
{
};

TEST_P(TimerLongRunTest, FrameTimesStayExactAfterHours)
{
    const int hours = GetParam();
    TimerRig rig;
    for (int h = 0; h < hours; ++h)
        rig.frame(3'600'000);
    EXPECT_NEAR(rig.timer->getTime(), hours * 3600.0, 0.05);

    for (int i = 0; i < 100; ++i)
    {
        rig.frame(16);
        ASSERT_EQ(rig.timer->getRealDelta(), 0.016f) << "frame " << i;
    }
    rig.frame(7);
    EXPECT_EQ(rig.timer->getRealDelta(), 0.007f);
    EXPECT_NEAR(rig.timer->getTime(), hours * 3600.0 + 1.607, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Hours, TimerLongRunTest, ::testing::Values(1, 10, 100));

// ---------------------------------------------------------------------------------------------
// One clock per process.

TEST(TimerSingletonTest, SecondClockThrowsAndTheFirstStaysReachable)
{
    platform::FakeClock clock;
    EXPECT_EQ(Engine::cSingleton<Engine::iTime>::getInstance(), nullptr);
    {
        cTimer first(clock);
        EXPECT_EQ(Engine::cSingleton<Engine::iTime>::getInstance(), &first);
        try
        {
            cTimer second(clock);
            FAIL() << "a second clock was built";
        }
        catch (const char* error)
        {
            EXPECT_STREQ(error, "Object already exist.");
        }
        EXPECT_EQ(Engine::cSingleton<Engine::iTime>::getInstance(), &first);
        clock.advance(20);
        first.update();
        EXPECT_FLOAT_EQ(first.getRealDelta(), 0.020f);
    }
    EXPECT_EQ(Engine::cSingleton<Engine::iTime>::getInstance(), nullptr);
    cTimer again(clock);
    EXPECT_EQ(Engine::cSingleton<Engine::iTime>::getInstance(), &again);
}

} // namespace
