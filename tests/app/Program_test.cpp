/*
 * Checks how the program starts, runs, fails and ends. ProgramRun starts a copy of the built
 * binary as a child process and judges it by its exit code, log and error output. ProgramInProcess
 * calls startProgram, runProgram and shutdown directly on a scripted window, so its tests can look
 * at the engine's and the game's singletons; these are shared by the whole process and must be
 * gone before the next test. The last tests cover the crash message's texts, their length limits
 * and their loading from the constants.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/Program.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cViewRegistry.h"
#include "game/play/cGame.h"
#include "game/state/SaveGame.h"
#include "game/screens/cPreload.h"
#include "game/state/sGameState.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

// The real program, started from a temporary current folder (where its logs go).
class ProgramRun : public ::testing::Test
{
protected:
    // Each run uses a copy of the program under a name of its own, so that runs side by side (or a
    // game the developer is playing) never count as a running copy of each other.
    std::unique_ptr<test::ChildProcess> startFarm(std::vector<std::string> environment)
    {
        // The test's name separates tests, and the process id separates test programs running at
        // the same time.
        const std::string name = std::string("farm_") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(getpid());
        const fs::path program = m_dir / name;
        fs::copy_file(fs::path(FARM_BINARY_DIR) / "farm", program);
        // A test that needs a Data folder of its own creates it before calling startFarm; the link
        // to the real data is made only when there is none.
        if (!fs::exists(m_dir / "Data"))
            fs::create_directory_symlink(FARM_DATA_DIR, m_dir / "Data");
        // Saves go below the temporary folder, so the developer's own profiles are neither read
        // nor changed.
        environment.push_back("XDG_DATA_HOME=" + (m_dir.path() / "xdg").string());
        // Display libraries may keep memory until the process ends; that is not the program's leak.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        return std::make_unique<test::ChildProcess>(program.string(), std::vector<std::string>{}, environment,
                                                    m_dir.path().string());
    }

    // Holds the program's copy, its data link, its saves and error.log. The child process object
    // is a local of each test, so it is destroyed before this folder.
    test::TempDir m_dir;
};

TEST_F(ProgramRun, WithoutADisplayTheCrashPathReportsAndExitsWithOne)
{
    // Emptying the variables hides any X11 or Wayland display and any driver choice of the
    // surrounding shell, so the start has to fail on a desktop too.
    auto farm = startFarm({"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "BRONTEL_MESSAGEBOX=stderr"});
    EXPECT_EQ(farm->wait(), 1);

    const std::string log = test::readFile(m_dir / "error.log");
    EXPECT_NE(log.find("No display could be opened"), std::string::npos) << log;
    EXPECT_NE(log.find("Restart the game please."), std::string::npos) << log;
    const std::string& box = farm->errorOutput();
    EXPECT_NE(box.find("Error"), std::string::npos) << box;
    EXPECT_NE(box.find("Restart the game please."), std::string::npos) << box;
}

TEST_F(ProgramRun, ADamagedConstantsFileEndsTheStartInTheCrashReport)
{
    // Made before startFarm, which then leaves this real folder in place instead of linking the
    // shared data. The settings and strings are whole copies, so the constants file is the only
    // damaged one.
    fs::create_directories(m_dir / "Data/sys");
    for (const char* name : {"sys/settings.xml", "sys/strings.xml"})
        fs::copy_file(fs::path(FARM_DATA_DIR) / name, m_dir / "Data" / name);
    // The text stops inside a tag, before the attribute's value, so no XML parser can accept it.
    test::writeFile(m_dir / "Data/sys/constants.xml", "<?xml version=\"1.0\"?>\n<main><game app_directory=");

    auto farm = startFarm({"SDL_VIDEODRIVER=dummy", "BRONTEL_MESSAGEBOX=stderr"});
    EXPECT_EQ(farm->wait(), 1);

    const std::string log = test::readFile(m_dir / "error.log");
    EXPECT_NE(log.find("constants.xml"), std::string::npos) << "the log names what failed: " << log;
    EXPECT_NE(log.find("Restart the game please."), std::string::npos) << log;
    const std::string& output = farm->errorOutput();
    EXPECT_NE(output.find("Error: "), std::string::npos) << output;
    EXPECT_NE(output.find("Restart the game please."), std::string::npos) << output;
    // Nothing fails after the report: no sanitizer finding, no second report.
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    // Searching from one past the first hit finds only a second report. Were the text absent, npos
    // + 1 would wrap to 0 and this would pass, so it relies on the check above that the text is
    // there.
    EXPECT_EQ(output.find("Restart the game please.", output.find("Restart the game please.") + 1),
              std::string::npos)
        << output;
}

TEST_F(ProgramRun, ClosingTheWindowEndsTheProgramWithZero)
{
    // SDL's dummy driver opens a window without a display, so this also runs on a machine with no
    // desktop.
    auto farm = startFarm({"SDL_VIDEODRIVER=dummy"});
    // The program turns the termination request into a close of its window.
    ASSERT_TRUE(farm->waitUntilCatching(SIGTERM));
    // Sent only after the wait above: before the program has its handler, SIGTERM's default action
    // would kill it and there would be no exit code 0.
    farm->sendSignal(SIGTERM);
    EXPECT_EQ(farm->wait(), 0) << farm->errorOutput();
    EXPECT_FALSE(fs::exists(m_dir / "error.log")) << "a clean run writes no error log";
}

} // namespace

namespace
{

using test::ProgramRoad;

// The profile list as plain text (it is UTF-16).
std::string readProfileList(const ProgramRoad& road)
{
    std::string text = test::readFile(road.userFolder() / "farm-game/profiles/profiles.xml");
    // In UTF-16 each ASCII character has one zero byte beside it, so dropping the zeros makes the
    // tags and attributes searchable as ordinary text.
    std::erase(text, '\0');
    return text;
}

// The road in this process, on a scripted window and the fake clock.
class ProgramInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The crash report's box goes to the error output, never to the desktop.
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        road.copyEngineData();
        road.copyData("Logo");
        road.copyData("Logo.jpg");
        road.copyData("Game.xml");
        road.copyData("Gameplay.xml");
        road.copyData("effects/AfterMowEffect.xml");
        // Set on the class and not on one splash, so it is put back to the same value before each
        // test.
        cPreload::setKeyToggle(true);
    }
    // Also runs after a test that has shut down by itself or left early on a failed ASSERT, so
    // shutdown must accept being called when nothing is left to delete.
    void TearDown() override { shutdown(); }

    static cPreload* findSplash() { return currentSplash(); }

    // GoogleTest builds a new fixture for each test, so each has its own road. It is destroyed
    // after TearDown, when the engine has already been shut down.
    ProgramRoad road;
};

TEST_F(ProgramInProcess, StartRegistersTheNewGameResetAndFadesTheSplashIn)
{
    Engine::iEngine* engine = startProgram(road.params());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Engine::getNewGameCallback(), &newGameReset);

    cPreload* splash = findSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getParent(), nullptr);
    EXPECT_TRUE(splash->isFading());
    EXPECT_EQ(splash->getViewAlpha(), 0.0f) << "the splash starts fully transparent";
    while (splash->isFading())
        ProgramRoad::frame();
    // The stage is expected to change in the frame after the fade's end, so the loop alone is not
    // enough.
    ProgramRoad::frame();
    EXPECT_EQ(splash->getStage(), 1) << "the first logo comes up when the fade-in has ended";

    // A new profile resets the game state with its texts.
    sGameState& state = *sGameState::instance();
    // Values a fresh state would not have, so that the checks below can tell a reset from a state
    // nobody touched.
    state.m_money = 77;
    state.m_texts[sGameState::kUidText] = L"old";
    // The pointer is not kept: the profile is reached through cProfile::getInstance, and shutdown
    // deletes it.
    new Engine::cProfile(L"Anna");
    EXPECT_EQ(state.m_money, 0);
    EXPECT_EQ(state.m_texts[sGameState::kUidText], L"00000000-00000000-00000000-00000000");
}

TEST_F(ProgramInProcess, ShutDownDeletesTheGameTheProfileAndTheSplashBeforeTheEngine)
{
    startProgram(road.params());
    ProgramRoad::frame();
    // Kept only to ask cView::exists about it after the shutdown; it must not be dereferenced
    // then.
    cPreload* splash = findSplash();
    new Engine::cProfile(L"Anna");
    new cGame;

    shutdown();
    EXPECT_EQ(cGame::getInstance(), nullptr);
    EXPECT_EQ(Engine::cProfile::getInstance(), nullptr);
    EXPECT_FALSE(Engine::cView::exists(splash));
    EXPECT_EQ(Engine::iEngine::getInstance(), nullptr);
    EXPECT_EQ(Engine::iLogic::getInstance(), nullptr);
    const std::string list = readProfileList(road);
    EXPECT_NE(list.find("NowPlaying=\"0\""), std::string::npos) << "the profile ended normally";
}

// Remembers whether it was visible when the engine deleted it.
class WatchedWindow : public platform::ScriptedWindow
{
public:
    // The base part is still alive while this body runs, so isVisible still answers for the
    // window.
    ~WatchedWindow() override { s_visible_at_end = isVisible(); }
    // Static, because the test reads it when the window object is already gone.
    static inline bool s_visible_at_end = true;
};

// The counter lives as long as the process, and the remainder makes the 5th, 10th and 15th calls
// throw, so a later run in the same process fails too. What is thrown is a plain string, not a
// std::exception, so a handler for std::exception alone would not catch it.
void failInTheFifthFrame()
{
    static int frames = 0;
    if (++frames % 5 == 0)
        throw "wots up";
}

// Used as the start callback, so that the run has a profile and a game to clean up when the hook
// throws.
bool startPlaying(void*)
{
    new Engine::cProfile(L"Anna");
    new cGame;
    Engine::iLogic::getInstance()->setFrameHook(&failInTheFifthFrame);
    return true;
}

TEST_F(ProgramInProcess, AFailureWhileRunningIsReportedAndEverythingIsShutDown)
{
    sEngineStartParams& params = road.params(new WatchedWindow);
    params.start_callback = &startPlaying;
    // Set to true again so that only a destructor that ran on a hidden window can make it false.
    WatchedWindow::s_visible_at_end = true;
    ::testing::internal::CaptureStderr();
    const int code = runProgram(params);
    const std::string box = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, 1);
    EXPECT_FALSE(WatchedWindow::s_visible_at_end) << "the window is hidden before the report";
    EXPECT_NE(box.find("Error: "), std::string::npos) << box;
    EXPECT_NE(box.find("Restart the game please."), std::string::npos) << box;
    EXPECT_EQ(box.find("Restart the game please.", box.find("Restart the game please.") + 1),
              std::string::npos)
        << "one report: " << box;
    const std::string& error_text = Engine::errorText();
    // 24 is the length of the expected sentence, which must end the error text. A shorter error
    // text would make the subtraction wrap and substr throw.
    EXPECT_EQ(error_text.substr(error_text.size() - 24), "Restart the game please.");
    EXPECT_EQ(cGame::getInstance(), nullptr);
    EXPECT_EQ(Engine::cProfile::getInstance(), nullptr);
    EXPECT_EQ(Engine::iEngine::getInstance(), nullptr);
    const std::string list = readProfileList(road);
    EXPECT_NE(list.find("NowPlaying=\"0\""), std::string::npos) << "the profile was still written";
}

// The window's close button ends the program at once (the README says why it asks nothing); the farm
// as it was played is saved on the way out.
void closeTheWindowInTheThirdFrame()
{
    // The close arrives as a window message, the way a click on the button would, and not as a
    // direct call to shutdown. The cast is unchecked and relies on the road having given the
    // engine a ScriptedWindow.
    static int frames = 0;
    if (++frames == 3)
        static_cast<platform::ScriptedWindow*>(Engine::iEngine::getInstance()->getWindow())
            ->push(platform::MessageKind::Close);
}

bool startPlayingThenClose(void*)
{
    new Engine::cProfile(L"Anna");
    new cGame;
    // Set after the profile is created, since a new profile can reset the game state and its money
    // with it.
    sGameState::instance()->setMoney(4321, false);
    Engine::iLogic::getInstance()->setFrameHook(&closeTheWindowInTheThirdFrame);
    return true;
}

TEST_F(ProgramInProcess, TheCloseButtonEndsThePlayAtOnceAndTheFarmIsSaved)
{
    sEngineStartParams& params = road.params();
    params.start_callback = &startPlayingThenClose;
    EXPECT_EQ(runProgram(params), 0);
    EXPECT_EQ(cGame::getInstance(), nullptr);

    // A second engine over the same user folder, with a profile of the same name, stands for the
    // next start of the program.
    Engine::createEngine(&road.params());
    new Engine::cProfile(L"Anna");
    // A separate state, not the shared instance, so 4321 can only come from the saved file and not
    // from what the run left in memory.
    sGameState saved;
    ASSERT_TRUE(loadSavedGame(saved));
    EXPECT_EQ(saved.getMoney(), 4321);
}

// The lengths handed to sCrashMessage and the lengths expected to remain, not counting the
// terminating zero.
struct CrashTextCase
{
    const char* name;
    std::size_t text_length;
    std::size_t link_length;
    std::size_t kept_text;
    std::size_t kept_link;
};

class CrashMessageLengths : public ::testing::TestWithParam<CrashTextCase>
{
};

// The two texts use different letters, so a text running on into the link would show up as "l"
// characters in the comparison.
TEST_P(CrashMessageLengths, TextsAreCutToTheirBuffers)
{
    const CrashTextCase& c = GetParam();
    const std::string text(c.text_length, 't');
    const std::string link(c.link_length, 'l');
    const sCrashMessage message(text.c_str(), link.c_str());
    EXPECT_EQ(std::string(message.text), std::string(c.kept_text, 't'));
    EXPECT_EQ(std::string(message.link), std::string(c.kept_link, 'l'));
}

// 511 and 255 are the longest lengths kept whole; 600 and 300 must be cut to the same. The last
// argument names each case, and GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Program, CrashMessageLengths,
                         ::testing::Values(CrashTextCase{"short", 24, 0, 24, 0},
                                           CrashTextCase{"just_fits", 511, 255, 511, 255},
                                           CrashTextCase{"too_long", 600, 300, 511, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

// Null pointers must give empty strings, not a read through null.
TEST(CrashMessage, NullTextsAreEmpty)
{
    const sCrashMessage message(nullptr, nullptr);
    EXPECT_STREQ(message.text, "");
    EXPECT_STREQ(message.link, "");
}

TEST(CrashMessage, TextsFromTheConstantsBreakLinesAndAbsentKeysKeepTheBuiltInText)
{
    // Starts without the two Error keys, so the first loadCrashTexts has to leave the built-in
    // text alone.
    test::FakeConstants constants;
    sCrashMessage message("Restart the game please.", "");
    loadCrashTexts(message);
    EXPECT_STREQ(message.text, "Restart the game please.");

    // The constant holds a backslash and an "n" as two characters; loadCrashTexts must turn them
    // into one real line break.
    constants.set(L"Error", L"ExceptionHandleText", L"Sorry\\nagain");
    constants.set(L"Error", L"ExceptionHandleLink", L"https://example.org/help");
    loadCrashTexts(message);
    EXPECT_STREQ(message.text, "Sorry\nagain");
    EXPECT_STREQ(message.link, "https://example.org/help");
}

} // namespace
