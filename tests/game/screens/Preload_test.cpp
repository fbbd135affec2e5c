/*
 * Steps the logo splash frame by frame and checks which logo is up, for how long, how opaque it is
 * and which of two continuations runs at the end. The fixture copies the wanted logo files, starts
 * an engine on them and builds the splash with two counting functions. Progress is read from the
 * stage, 0 before the first logo and then 1 to 3, and from the done flag, which comes with the
 * hand-over. After that the splash fades out and deletes itself, so its pointer must be checked
 * with cView::exists before it is used again. The key toggle is static and shared between
 * splashes, so it is set anew for each test.
 */
#include "game/screens/cPreload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/cInput.h"
#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cPictureReadAhead.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cLog.h"
#include "engine/kernel/cLogManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cPicture.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/KeyCodes.h"

namespace
{

using test::ProgramRoad;

using test::kSpace;

// Two counters, so a test can tell which continuation ran; their sum, continuations(), shows that
// the hand-over happened once.
int g_profiles_exist_calls = 0;
int g_no_profiles_calls = 0;
void countProfilesExist()
{
    ++g_profiles_exist_calls;
}
void countNoProfiles()
{
    ++g_no_profiles_calls;
}

std::string preloadErrorLog()
{
    // The reference cast throws if the log is of another class. The whole file is read each time,
    // so a caller interested in new entries notes the length first and searches from there.
    auto& log = dynamic_cast<Engine::cLog&>(Engine::logManager().getLog(L"error", false));
    return test::readFile(wideToUtf8(log.path()));
}

// A splash on a running engine over a data folder of the test's own, as the program entry puts it up:
// hidden, then fading in.
class Splash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_profiles_exist_calls = 0;
        g_no_profiles_calls = 0;
        // A toggle left off by an earlier test would make this splash swallow its first call to
        // move on, as the held-key test shows.
        cPreload::setKeyToggle(true);
        road.copyEngineData();
    }
    void TearDown() override
    {
        // The splash may have deleted itself during the test, so the pointer can be stale and is
        // deleted only if the view still exists. The engine goes last because the splash and the
        // profile were made while it was running.
        if (Engine::cView::exists(splash))
            delete splash;
        delete Engine::cProfile::getInstance();
        delete engine;
    }

    // read_ahead: the first logo is decoded while the engine starts, as the program entry has it.
    void start(bool first_logo = true, bool second_logo = true, bool read_ahead = false)
    {
        // The files have to be in place before the engine starts, because the read-ahead looks for
        // the first logo during the start. Logo 3 is copied in every case, so there is at least
        // one logo to show.
        if (first_logo)
            road.copyData("Logo.jpg");
        if (second_logo)
            road.copyData("Logo/Logo2.jpg");
        road.copyData("Logo/Logo3.jpg");
        sEngineStartParams& params = road.params();
        // Set before createEngine, which calls it while starting; setting it later would decode
        // nothing ahead.
        if (read_ahead)
            params.first_frame_shown = &cPreload::readFirstLogoAhead;
        engine = Engine::createEngine(&params);
        // Counted before the splash is made, because the splash takes the decoded picture and
        // brings the count back to 0.
        pending_after_start = Engine::cPictureReadAhead::pending();
        splash = new cPreload(&countProfilesExist, &countNoProfiles);
        splash->hide();
        splash->fadeIn();
    }

    float now() const { return Engine::iTime::getInstance()->getTime(); }
    // Empty when the picture has no texture, as for a logo whose file is missing. The name comes
    // back in lower case: Logo/Logo2.jpg reads as logo/logo2.jpg.
    std::string logoName() const
    {
        const Engine::cTexture* texture = splash->getPicture()->getPicture();
        return texture ? texture->getFileName() : std::string();
    }
    int continuations() const { return g_profiles_exist_calls + g_no_profiles_calls; }

    // Frames until the stage changes or the continuation has run; answers the frame clock's time then.
    float runUntilNextStage()
    {
        // Both values are noted first because the last logo ends without a new stage; there only
        // the done flag changes.
        const int stage = splash->getStage();
        const bool done = splash->isDone();
        // The cap bounds the wait if nothing changes any more; callers check the stage or the time
        // answered.
        for (int frames = 0; frames < 10000; ++frames)
        {
            ProgramRoad::frame();
            // Existence is asked first: once the splash has deleted itself, the other two calls
            // would read freed memory.
            if (!Engine::cView::exists(splash) || splash->getStage() != stage || splash->isDone() != done)
                break;
        }
        return now();
    }

    ProgramRoad road;
    Engine::iEngine* engine = nullptr;
    cPreload* splash = nullptr;
    // Pictures decoded ahead and not yet taken once the engine had started.
    std::size_t pending_after_start = 0;
};

struct TimelineCase
{
    const char* name;
    bool first_logo;
    // The stage numbers expected in order of appearance; logos holds the texture name for each at
    // the same index.
    std::vector<int> stages;
    std::vector<std::string> logos;
};

class SplashTimeline : public Splash, public ::testing::WithParamInterface<TimelineCase>
{
};

// Walks from change to change, measuring the time between them and collecting stage and logo name.
// With three logos the list starts with stage 1, two rounds add 2 and 3, and a third round ends
// with the done flag, so three durations are checked for three logos.
TEST_P(SplashTimeline, EachLogoStaysFourSecondsThenTheSplashHandsOverOnceAndGoes)
{
    start(GetParam().first_logo);
    EXPECT_EQ(splash->getStage(), 0) << "nothing is shown before the fade-in has ended";
    const float first = runUntilNextStage();

    std::vector<int> stages{splash->getStage()};
    std::vector<std::string> logos{logoName()};
    // Counting starts when the first logo comes up and not when the splash is made, so the wait at
    // stage 0 is not charged to logo 1.
    float since = first;
    while (!splash->isDone())
    {
        const float at = runUntilNextStage();
        // A change can fall only on a whole frame, hence the small tolerance. stages.back() is
        // still the logo that has just ended, as the new one is added below.
        EXPECT_NEAR(at - since, cPreload::kLogoSeconds, 0.02f) << "logo " << stages.back();
        since = at;
        if (!splash->isDone())
        {
            stages.push_back(splash->getStage());
            logos.push_back(logoName());
        }
    }
    EXPECT_EQ(stages, GetParam().stages);
    EXPECT_EQ(logos, GetParam().logos);
    EXPECT_EQ(g_no_profiles_calls, 1) << "no profile list exists yet";
    EXPECT_EQ(g_profiles_exist_calls, 0);

    ProgramRoad::runSeconds(1.0f);
    EXPECT_FALSE(Engine::cView::exists(splash)) << "the splash fades out and deletes itself";
    auto* input = dynamic_cast<Engine::cInput*>(Engine::iInput::getInstance());
    EXPECT_EQ(input->keyHandlerCount(Engine::InputCode::kAnyKey), 0u) << "its key handler went with it";
    // Counted again after the fade-out, so a second hand-over during it would show.
    EXPECT_EQ(continuations(), 1);
}

// Without Logo.jpg the splash begins at stage 2: the stages keep their numbers and the first is
// passed over.
INSTANTIATE_TEST_SUITE_P(
    Game, SplashTimeline,
    ::testing::Values(
        TimelineCase{"three_logos", true, {1, 2, 3}, {"logo.jpg", "logo/logo2.jpg", "logo/logo3.jpg"}},
        TimelineCase{"without_the_first_logo", false, {2, 3}, {"logo/logo2.jpg", "logo/logo3.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Splash, TheLogoSitsInTheCentreAtItsOwnSizeAboveEverything)
{
    start();
    runUntilNextStage();
    const Engine::cPicture& picture = *splash->getPicture();
    // The middle of an 800 by 600 screen.
    EXPECT_EQ(picture.getPosition(), Vector2(400.0f, 300.0f));
    EXPECT_EQ(picture.getSize(), Vector2(800.0f, 600.0f));
    EXPECT_EQ(picture.getDeep(), cPreload::kLogoDepth);
    runUntilNextStage();
    // The second logo is smaller than the screen, which shows that the size follows the picture;
    // the first, at 800 by 600, could not tell the two apart.
    EXPECT_EQ(splash->getPicture()->getSize(), Vector2(640.0f, 400.0f));
}

TEST_F(Splash, EachLogoFadesInOverTwoSecondsAndTheNextStartsTransparent)
{
    start();
    runUntilNextStage();
    EXPECT_EQ(splash->getPicture()->getAlpha(), 0.0f);
    ProgramRoad::runSeconds(1.0f);
    // One second of a two-second fade gives half opacity.
    EXPECT_NEAR(splash->getPicture()->getAlpha(), 0.5f, 0.02f);
    // Now 2.5 seconds in: past the end of the fade but before the next logo, so the opacity is
    // exactly 1.
    ProgramRoad::runSeconds(1.5f);
    EXPECT_EQ(splash->getPicture()->getAlpha(), 1.0f);
    runUntilNextStage();
    EXPECT_EQ(splash->getStage(), 2);
    EXPECT_EQ(splash->getPicture()->getAlpha(), 0.0f);
}

TEST_F(Splash, AKeystrokeBringsTheNextLogoAtOnceAndEndsTheSplashOnTheLast)
{
    start();
    runUntilNextStage();
    // One second is well short of the logo's time, so the change to stage 2 below has to come from
    // the key and not from the timer.
    ProgramRoad::runSeconds(1.0f);

    ProgramRoad::pressKey(kSpace);
    ProgramRoad::frame();
    EXPECT_EQ(splash->getStage(), 2);
    EXPECT_EQ(splash->getPicture()->getAlpha(), 0.0f);

    ProgramRoad::pressKey(kSpace);
    ProgramRoad::frame();
    EXPECT_EQ(splash->getStage(), 3);
    // The second key brought up logo 3 and did not end the splash; it takes a third key to hand
    // over.
    EXPECT_FALSE(splash->isDone());

    ProgramRoad::pressKey(kSpace);
    ProgramRoad::frame();
    EXPECT_TRUE(splash->isDone());
    EXPECT_EQ(continuations(), 1);

    // Keys during the fade-out change nothing.
    for (int key = 0; key < 3; ++key)
    {
        ProgramRoad::pressKey(kSpace);
        ProgramRoad::frame();
    }
    EXPECT_EQ(continuations(), 1);
    ProgramRoad::runSeconds(1.0f);
    EXPECT_FALSE(Engine::cView::exists(splash));
}

TEST_F(Splash, AKeyStillHeldWhenTheLastLogoEndsDelaysTheHandOverByOneFrame)
{
    start();
    runUntilNextStage();
    ProgramRoad::pressKey(kSpace);
    ProgramRoad::frame();
    ProgramRoad::holdKey(kSpace); // pressed: logo 3 comes up, and the release never comes
    ProgramRoad::frame();
    ASSERT_EQ(splash->getStage(), 3);
    // An off toggle costs the next call to move on: that call is used up and the stage stays. Here
    // the next call comes from the timer.
    EXPECT_FALSE(cPreload::getKeyToggle());

    // Waits without input until the logo's time is up. The next frame's call is lost to the toggle
    // and the one after it hands over, so the delay is a single frame.
    while (splash->getTime() < cPreload::kLogoSeconds)
        ProgramRoad::frame();
    ProgramRoad::frame(); // the timer's call is swallowed
    EXPECT_FALSE(splash->isDone());
    ProgramRoad::frame();
    EXPECT_TRUE(splash->isDone());
    EXPECT_EQ(continuations(), 1);
}

struct HandOverCase
{
    const char* name;
    bool profile_list;
    // Passes null for both functions; both expected counts are then 0, and the splash still has to
    // finish and go.
    bool null_continuations;
    int profiles_exist_calls;
    int no_profiles_calls;
};

class SplashHandOver : public Splash, public ::testing::WithParamInterface<HandOverCase>
{
};

// Does not use start(), because the profile list has to be made between the engine's start and the
// splash.
TEST_P(SplashHandOver, TheContinuationFollowsTheProfileList)
{
    const HandOverCase& c = GetParam();
    // Logo.jpg is left out, so the first frame brings up stage 2, one key leads to stage 3 and a
    // second key hands over.
    road.copyData("Logo/Logo2.jpg");
    road.copyData("Logo/Logo3.jpg");
    engine = Engine::createEngine(&road.params());
    if (c.profile_list)
        delete new Engine::cProfile(L"Anna");
    ASSERT_EQ(Engine::cProfile::profilesFileExists(), c.profile_list);

    splash = c.null_continuations ? new cPreload(nullptr, nullptr)
                                  : new cPreload(&countProfilesExist, &countNoProfiles);
    ProgramRoad::frame();
    ProgramRoad::pressKey(kSpace);
    ProgramRoad::frame();
    ASSERT_EQ(splash->getStage(), 3);
    ProgramRoad::pressKey(kSpace);
    ProgramRoad::frame();
    EXPECT_TRUE(splash->isDone());
    EXPECT_EQ(g_profiles_exist_calls, c.profiles_exist_calls);
    EXPECT_EQ(g_no_profiles_calls, c.no_profiles_calls);
    ProgramRoad::runSeconds(1.0f);
    EXPECT_FALSE(Engine::cView::exists(splash)) << "the splash fades out whichever continuation ran";
}

INSTANTIATE_TEST_SUITE_P(Game, SplashHandOver,
                         ::testing::Values(HandOverCase{"profiles_exist", true, false, 1, 0},
                                           HandOverCase{"no_profiles", false, false, 0, 1},
                                           HandOverCase{"null_with_profiles", true, true, 0, 0},
                                           HandOverCase{"null_without_profiles", false, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Splash, NothingButTheLogosIsShown)
{
    start();
    EXPECT_FALSE(splash->getPicture()->isShown()) << "no look before the first frame";
    runUntilNextStage();
    EXPECT_TRUE(splash->getPicture()->isShown());
    EXPECT_EQ(logoName(), "logo.jpg");
}

// Shows that the logo does not wait for the splash's own fade: both opacities rise together, and
// the logo's time runs at the same pace during the fade and after it.
TEST_F(Splash, TheFirstLogoComesUpWithTheFadeInAndRisesWhileTheSplashStillFades)
{
    start();
    ProgramRoad::frame();
    ASSERT_TRUE(splash->isFading());
    EXPECT_EQ(splash->getStage(), 1);
    EXPECT_TRUE(splash->getPicture()->isVisible());
    EXPECT_EQ(splash->getPicture()->getAlpha(), 0.0f) << "each logo starts transparent";
    ProgramRoad::frame();
    ASSERT_TRUE(splash->isFading());
    EXPECT_GT(splash->getPicture()->getAlpha(), 0.0f);
    EXPECT_GT(splash->getViewAlpha(), 0.0f);

    // Every frame steps the timing once: the fade's steps, its last one included, then the updates.
    const auto delta = [] { return Engine::iTime::getInstance()->getDelta(); };
    // 200 frames reach past the end of the fade while logo 1 is still up. Time stepped twice or
    // not at all on the frame where the fade hands over to the updates would show as a difference
    // of one delta.
    for (int frame = 0; frame < 200; ++frame)
    {
        const float before = splash->getTime();
        ProgramRoad::frame();
        ASSERT_NEAR(splash->getTime() - before, delta(), 1e-5f) << "frame " << frame;
    }
    EXPECT_FALSE(splash->isFading());
    EXPECT_EQ(splash->getStage(), 1);
}

// The first logo is decoded on a worker thread from the first frame on; the splash shows that picture,
// the one its file holds.
struct ReadAheadCase
{
    const char* name;
    bool first_logo;
    // Differs from file in letter case: the texture reports lower case, while the file is opened
    // under the spelling it has on disk.
    const char* shown; // as the texture names it
    const char* file;
};

class SplashReadAhead : public Splash, public ::testing::WithParamInterface<ReadAheadCase>
{
};

// Follows the picture all the way: one decode pending once the engine has started, none after the
// splash is made, and finally the same pixels on the device. Without Logo.jpg it is the second
// logo that is decoded ahead.
TEST_P(SplashReadAhead, TheFirstLogoDecodedWhileTheEngineStartsIsTheOneShown)
{
    start(GetParam().first_logo, true, true);
    EXPECT_EQ(pending_after_start, 1u) << "the first logo was being decoded when the engine had started";
    EXPECT_EQ(Engine::cPictureReadAhead::pending(), 0u) << "the splash took it";
    runUntilNextStage();
    ASSERT_EQ(logoName(), GetParam().shown);

    // The file is decoded a second time, independently of the splash, to get the pixels to compare
    // with.
    const std::string file = test::readFile(road.dataFolder() / GetParam().file);
    Engine::sDecodedImage expected;
    std::string error;
    ASSERT_TRUE(Engine::decodePictureBytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                                           expected, error))
        << error;
    auto& graphics = dynamic_cast<Engine::cGraphics&>(*Engine::iGraphics::getInstance());
    // The recording device keeps the pixels of each texture, so the comparison is with what was
    // uploaded and not merely with the file name.
    const auto* shown = dynamic_cast<const platform::gpu::RecordingDevice&>(graphics.getDevice())
                            .texture(splash->getPicture()->getPicture()->getDeviceTexture());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rgba, expected.rgba);
}

INSTANTIATE_TEST_SUITE_P(Game, SplashReadAhead,
                         ::testing::Values(ReadAheadCase{"first_logo", true, "logo.jpg", "Logo.jpg"},
                                           ReadAheadCase{"without_the_first_logo", false, "logo/logo2.jpg",
                                                         "Logo/Logo2.jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Splash, AMissingLogoIsReportedAndItsTimePassesWithNothingShown)
{
    // Only the second logo is missing. Unlike a missing first logo, which is passed over, it keeps
    // its stage and its full time with an empty picture.
    start(true, false);
    runUntilNextStage();
    ASSERT_EQ(splash->getStage(), 1);
    // The length of the log before the missing logo's turn; the search below starts there, so
    // earlier entries cannot satisfy it.
    const std::size_t logged = preloadErrorLog().size();

    const float at = runUntilNextStage();
    EXPECT_EQ(splash->getStage(), 2);
    EXPECT_FALSE(splash->getPicture()->isShown());
    EXPECT_EQ(splash->getPicture()->getPicture(), nullptr);
    EXPECT_NE(preloadErrorLog().substr(logged).find("Logo/Logo2.jpg"), std::string::npos);

    // Measured from the start of the empty stage to logo 3: the missing picture does not shorten
    // the wait.
    EXPECT_NEAR(runUntilNextStage() - at, cPreload::kLogoSeconds, 0.02f);
    EXPECT_EQ(splash->getStage(), 3);
    EXPECT_TRUE(splash->getPicture()->isShown());
    EXPECT_EQ(logoName(), "logo/logo3.jpg");
}

} // namespace
