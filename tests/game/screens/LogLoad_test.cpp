// The loading screen and its advice on a running engine over the shipped data folder, with resource
// logs written by the tests; frames on the fake clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cLog.h"
#include "engine/kernel/cLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cProgressFloat.h"
#include "game/simulation/GameRandom.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cSuggestionManager.h"
#include "game/state/sGameState.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;
using test::ProgramRoad;

// Drives the loading screen frame by frame over a copied data folder and checks its bar,
// continuation, resource handling, music and advice. A test writes its resource log first, starts
// the engine, creates the screen with new and then steps frames until the screen is gone. The
// continuation is a plain function without a context argument, so it reports through two globals
// that the fixture resets before each test. Bar cases are run from a table; the other tests build
// their own logs and look at the resource manager, the recording device, the error log or the game
// state.
std::vector<std::string> g_load_events;
// Starts at -1, a value outside the bar's 0 to 100, so a continuation that never saw a living
// screen can't pass for an empty bar.
float g_bar_at_continuation = -1.0f;
void continuation()
{
    // The bar has to be read in here, because the screen closes itself afterwards and takes the
    // bar with it.
    g_load_events.push_back("continuation");
    if (cLogLoad* screen = cLogLoad::getInstance())
        g_bar_at_continuation = screen->getBar()->getValue();
}

std::string errorLogText()
{
    // A cast to a reference throws std::bad_cast if the log is of another class, so the test fails
    // here instead of reading through a null pointer.
    auto& log = dynamic_cast<Engine::cLog&>(Engine::logManager().getLog(L"error", false));
    return test::readFile(wideToUtf8(log.path()));
}

// A resource log of the paths, each of the kind its extension names.
std::string logText(const std::vector<std::string>& paths)
{
    // With no paths this still gives a well-formed log with an empty list, which the screen treats
    // differently from a missing file.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ResourceLog>\n";
    for (const std::string& path : paths)
        text += "<Tag Path=\"" + path + "\" Type=\"" +
                std::to_string(Engine::iResourceManager::kindOfPath(path)) + "\" />\n";
    return text + "</ResourceLog>\n";
}

// The engine over the shipped data; loading screens made by the test.
class LoadingScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_load_events.clear();
        g_bar_at_continuation = -1.0f;
        road.copyShippedData();
    }
    void TearDown() override { shutdown(); }

    // Kept apart from SetUp so that a test can write or remove data files first. The engine is
    // given a pointer to the parameters; road is a fixture member and is destroyed only after
    // TearDown.
    void start() { Engine::createEngine(&road.params()); }

    // n entries, the shipped pictures over and over (written before the engine indexes the files).
    void writeLog(const std::string& name, std::size_t count)
    {
        static const std::vector<std::string> pictures = {
            "ui/menu_button.png", "ui/menu_panel.png", "ui/bar_fill.png", "ui/dialog.png", "test/coin.png"};
        std::vector<std::string> paths;
        // The index wraps round the five pictures, so entry 5 is ui/menu_button.png again; large
        // logs thus repeat the same few paths.
        for (std::size_t i = 0; i < count; ++i)
            paths.push_back(pictures[i % pictures.size()]);
        test::writeFile(road.dataFolder() / name, logText(paths));
    }

    // The bar after each frame while the screen lives, until the continuation has run.
    std::vector<float> barPerFrame()
    {
        std::vector<float> values;
        // The limit of 100 frames makes a screen that never closes end in a failed expectation and
        // not in a hang.
        for (int frames = 0; frames < 100 && cLogLoad::getInstance(); ++frames)
        {
            ProgramRoad::frame();
            // The screen may vanish during the frame, so it is fetched again. The frame that runs
            // the continuation adds no value; its bar is in g_bar_at_continuation.
            if (cLogLoad* screen = cLogLoad::getInstance(); screen && g_load_events.empty())
                values.push_back(screen->getBar()->getValue());
        }
        return values;
    }

    ProgramRoad road;
};

struct BarCase
{
    const char* name;
    std::size_t entries;
    unsigned chunk;
    unsigned reserve_percent;
    // One value for each frame before the one that runs the continuation; empty when the first
    // frame already runs it.
    std::vector<float> bar_per_frame;
    float bar_at_continuation;
};

class LoadingScreenBar : public LoadingScreen, public ::testing::WithParamInterface<BarCase>
{
};

TEST_P(LoadingScreenBar, GrowsChunkByChunkThenRunsTheContinuation)
{
    const BarCase& c = GetParam();
    writeLog("fixture_log.xml", c.entries);
    start();
    // The test doesn't delete the screen: it closes itself, which the last expectation checks.
    new cLogLoad("fixture_log.xml", &continuation, c.chunk, cLogLoad::MusicKeep, c.reserve_percent);
    const std::vector<float> bar = barPerFrame();
    // Must be fatal, since the loop below indexes both vectors by the size of one.
    ASSERT_EQ(bar.size(), c.bar_per_frame.size());
    for (std::size_t i = 0; i < bar.size(); ++i)
        EXPECT_NEAR(bar[i], c.bar_per_frame[i], 0.01f) << "frame " << i;
    EXPECT_EQ(g_load_events, std::vector<std::string>{"continuation"});
    EXPECT_NEAR(g_bar_at_continuation, c.bar_at_continuation, 0.01f);
    EXPECT_EQ(cLogLoad::getInstance(), nullptr) << "the screen closed itself";
}

// Seven entries in threes show 0, then 3 of 7 (42.9), and the third frame reaches 100 and runs the
// continuation. With 60 entries and a reserve of 50 percent the whole is 90, so 30 of 90 leaves
// the bar at 33.3 when the continuation runs.
INSTANTIATE_TEST_SUITE_P(
    Game, LoadingScreenBar,
    ::testing::Values(BarCase{"seven_in_threes", 7, 3, 0, {0.0f, 300.0f / 7.0f}, 100.0f},
                      BarCase{"empty_list_fills_the_bar", 0, 3, 0, {}, 100.0f},
                      BarCase{"reserve_keeps_room_for_the_game", 60, 30, 50, {0.0f}, 100.0f * 30.0f / 90.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingScreen, AMissingListRunsTheContinuationAtOnce)
{
    start();
    new cLogLoad("no_such_log.xml", &continuation, 3, cLogLoad::MusicKeep, 0);
    // Checked before any frame is run, which proves that the call comes from the constructor; the
    // count after the frame shows it isn't repeated.
    EXPECT_EQ(g_load_events, std::vector<std::string>{"continuation"}) << "already in the constructor";
    ProgramRoad::frame();
    EXPECT_EQ(cLogLoad::getInstance(), nullptr);
    EXPECT_EQ(g_load_events.size(), 1u);
}

TEST_F(LoadingScreen, AnEntryThatCannotLoadIsLoggedAndPassedOver)
{
    // The bad path stands between two good ones, so finding the last picture loaded proves that
    // the failure didn't end the list.
    test::writeFile(road.dataFolder() / "bad_log.xml",
                    logText({"ui/menu_button.png", "ui/no_such_picture.png", "ui/menu_panel.png"}));
    start();
    new cLogLoad("bad_log.xml", &continuation, 3, cLogLoad::MusicKeep, 0);
    barPerFrame();
    EXPECT_EQ(g_load_events, std::vector<std::string>{"continuation"}) << "the boot goes on";
    EXPECT_NE(Engine::iResourceManager::getInstance()->lookup("ui/menu_panel.png"), nullptr)
        << "the entries after the bad one are loaded";
    const std::string log = errorLogText();
    EXPECT_NE(log.find("bad_log.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("ui/no_such_picture.png"), std::string::npos) << log;
}

TEST_F(LoadingScreen, TheFirstFrameDropsWhatNothingHoldsAndKeepsWhatIsHeld)
{
    writeLog("fixture_log.xml", 0);
    start();
    Engine::iResourceManager& resources = *Engine::iResourceManager::getInstance();
    Engine::cTexture* held = Engine::cTexture::get(resources, "ui/menu_panel.png");
    // Gives back the only reference the test took, yet the texture stays in the manager until the
    // screen's first frame, as the lookups before and after it show.
    Engine::cTexture::get(resources, "ui/menu_button.png")->decRef();
    new cLogLoad("fixture_log.xml", &continuation, 3, cLogLoad::MusicKeep, 0);
    EXPECT_NE(resources.lookup("ui/menu_button.png"), nullptr);
    ProgramRoad::frame();
    EXPECT_EQ(resources.lookup("ui/menu_button.png"), nullptr) << "no one held it";
    EXPECT_NE(resources.lookup("ui/menu_panel.png"), nullptr);
    // Pays back the reference from get, which was kept until now so that the picture counted as
    // held.
    held->decRef();
}

TEST_F(LoadingScreen, SetProgressBelowTheBarDrawsNothing)
{
    writeLog("fixture_log.xml", 60);
    start();
    new cLogLoad("fixture_log.xml", &continuation, 30, cLogLoad::MusicKeep, 50);
    ProgramRoad::frame();
    cLogLoad* screen = cLogLoad::getInstance();
    ASSERT_NE(screen, nullptr);
    // Sets the bar directly, without setProgress, to get a known level: 46 then lies below it and
    // must change nothing, while 70 lies above it.
    screen->getBar()->setValue(50.0f);
    auto& device = dynamic_cast<platform::gpu::RecordingDevice&>(
        dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance())->getDevice());
    const int frames = device.frameCount();
    screen->setProgress(46.0f);
    EXPECT_EQ(device.frameCount(), frames);
    EXPECT_EQ(screen->getBar()->getValue(), 50.0f);
    screen->setProgress(70.0f);
    EXPECT_EQ(device.frameCount(), frames + 1) << "a frame is drawn at once";
    EXPECT_EQ(screen->getBar()->getValue(), 70.0f);
}

TEST_F(LoadingScreen, MusicKeepsRestartsOrSwitchesAsAsked)
{
    writeLog("fixture_log.xml", 0);
    start();
    new cLogLoad("fixture_log.xml", nullptr, 3, cLogLoad::MusicMenu, 0);
    Engine::cChannel* first = cLogLoad::getMusicChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cLogLoad::getMusicSound()->getFileName(), "sounds/music_loop.ogg");
    // The serial is copied as a number so that it can be compared after later screens have changed
    // the music; a new serial means a new start even of the same file.
    const std::uint64_t first_serial = first->getHandle().serial;
    // Two frames let the empty list run out and the screen close before the next one is made.
    ProgramRoad::frame();
    ProgramRoad::frame();

    new cLogLoad("fixture_log.xml", nullptr, 3, cLogLoad::MusicKeep, 0);
    EXPECT_EQ(cLogLoad::getMusicChannel()->getHandle().serial, first_serial) << "0 keeps the music";
    ProgramRoad::frame();
    ProgramRoad::frame();

    new cLogLoad("fixture_log.xml", nullptr, 3, cLogLoad::MusicMenu, 0);
    EXPECT_NE(cLogLoad::getMusicChannel()->getHandle().serial, first_serial) << "the menu loop starts again";
    EXPECT_EQ(cLogLoad::getMusicSound()->getFileName(), "sounds/music_loop.ogg");
    ProgramRoad::frame();
    ProgramRoad::frame();

    new cLogLoad("fixture_log.xml", nullptr, 3, cLogLoad::MusicGame, 0);
    EXPECT_EQ(cLogLoad::getMusicSound()->getFileName(), "sounds/music_game.ogg");
    EXPECT_TRUE(cLogLoad::getMusicChannel()->isPlaying());
}

TEST_F(LoadingScreen, AMissingMusicFileIsLoggedAndThereIsNoMusic)
{
    // Removed before the engine starts, so the file is missing from the outset.
    fs::remove(road.dataFolder() / "sounds/music_game.ogg");
    writeLog("fixture_log.xml", 0);
    start();
    new cLogLoad("fixture_log.xml", &continuation, 3, cLogLoad::MusicGame, 0);
    EXPECT_EQ(cLogLoad::getMusicChannel(), nullptr);
    EXPECT_NE(errorLogText().find("sounds/music_game.ogg"), std::string::npos);
    barPerFrame();
    EXPECT_EQ(g_load_events, std::vector<std::string>{"continuation"});
}

TEST_F(LoadingScreen, AllFifteenAdviceLinesComeBeforeOneRepeatsAcrossScreens)
{
    writeLog("fixture_log.xml", 0);
    // At one entry a frame, 4000 entries outlast the 1501 frames that the loop below spends on a
    // screen at most, so the advice changes while loading is still going on.
    writeLog("long_log.xml", 4000);
    start();
    // A fixed seed makes the order of the advice the same on every run.
    seedGameRandom(7);
    new cLogLoad("fixture_log.xml", nullptr, 3, cLogLoad::MusicKeep, 0);
    cSuggestionManager* advice = cSuggestionManager::getInstance();
    ASSERT_NE(advice, nullptr);
    std::vector<int> shown{advice->getCurrent()};
    EXPECT_FALSE(advice->getSuggestion(std::size_t(shown[0])).text.empty());
    ProgramRoad::frame();
    ProgramRoad::frame();
    EXPECT_FALSE(advice->isVisible()) << "the advice goes with the loading screen";

    // The rest of the run's advice, some with each new loading screen, some by their timers.
    while (shown.size() < cSuggestionManager::kCount)
    {
        new cLogLoad("long_log.xml", nullptr, 1, cLogLoad::MusicKeep, 0);
        // Added without comparing it to the previous line: if a new screen repeated one, the set
        // at the end would come out smaller than the count.
        shown.push_back(advice->getCurrent());
        for (int frames = 0; frames < 3000 && shown.size() < cSuggestionManager::kCount; ++frames)
        {
            ProgramRoad::frame();
            if (advice->getCurrent() != shown.back())
                shown.push_back(advice->getCurrent());
            if (frames == 1500)
                break;
        }
        // The long list is still loading, so this screen has to be removed by hand before the next
        // one is created.
        delete cLogLoad::getInstance();
    }
    // The loops stop at exactly kCount entries, so a set of the same size means that no line came
    // twice.
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), cSuggestionManager::kCount)
        << "15 different lines before any comes again";
    EXPECT_TRUE(sGameState::instance()->m_shown_suggestions.size() < cSuggestionManager::kCount);
}

} // namespace
