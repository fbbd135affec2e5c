/*
 * Starts the engine on a scripted window and checks its service order, failed starts, first-frame
 * callback, window messages, full-screen switching, message pump and window class name. The
 * fixture fills the start parameters, and a test changes them or writes a constants file before it
 * calls startEngine, because the engine takes them in while it is being built. After that the
 * services are reached through their singletons, and messages go either straight to windowProc or
 * into the window's queue for run() to fetch. Callbacks without a context report through globals,
 * so each test that reads one first has it reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/iGraphics.h"
#include "engine/devices/iInput.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iSettings.h"
#include "engine/kernel/iStringManager.h"
#include "engine/kernel/iTime.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"
#include "platform/VirtualKeys.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/TempDir.h"

namespace
{

using platform::MessageKind;
using platform::ScriptedWindow;

// Entries look like "create files" or "destroy files", in the order the engine reported them. The
// list outlives a single test, so SetUp empties it.
std::vector<std::string> g_events;

void recordService(const char* event, const char* service) { g_events.push_back(std::string(event) + " " + service); }

// An engine on a scripted window, without the single-instance check (tests run side by side).
class EngineTest : public ::testing::Test
{
protected:
    // The observer has to be in place before startEngine, or the creation events would be missed.
    void SetUp() override
    {
        g_events.clear();
        Engine::cEngine::setServiceObserver(recordService);
        window = new ScriptedWindow;
        params.window = window;
        params.single_instance = 0;
        params.data_folder = "Data";
    }
    // Runs before the fixture's members are destroyed, so an engine deleted here still finds the
    // temporary user folder. The observer is removed only after that, and so still hears the
    // destroy events. Deleting a null engine does nothing, which covers tests that never got one
    // or deleted it themselves.
    void TearDown() override
    {
        delete engine;
        Engine::cEngine::setServiceObserver(nullptr);
    }
    // If createEngine throws, the assignment never happens and engine stays null, so TearDown has
    // nothing to delete. The static_cast is not checked at run time: it relies on createEngine
    // building a cEngine.
    void startEngine() { engine = static_cast<Engine::cEngine*>(Engine::createEngine(&params)); }
    // Dereferences the singleton without a check, so this and settings() may be called only while
    // an engine exists.
    Engine::iLogic& logic() { return *Engine::iLogic::getInstance(); }
    Engine::iSettings& settings() { return *Engine::iSettings::getInstance(); }
    // A copy of the constants in the user folder shadows the shipped one.
    void writeUserConstants(bool only_windowed, bool only_fullscreen)
    {
        // Must be written before startEngine. The folder name in the path matches the
        // app_directory inside the file, so the two have to change together.
        test::writeFile(xdg_home.path() / "farm-game/sys/constants.xml",
                        std::string("<main><game app_directory=\"farm-game\" window_title=\"Farm\"/>"
                                    "<graphics only_windowed=\"") +
                            (only_windowed ? "1" : "0") + "\" only_fullscreen=\"" + (only_fullscreen ? "1" : "0") +
                            "\"/></main>");
    }

    // The engine's user folder (settings written at shut-down) goes to a temporary folder.
    test::ScopedXdgHome xdg_home;
    sEngineStartParams params;
    ScriptedWindow* window = nullptr;
    Engine::cEngine* engine = nullptr;
};

// Deletion is not quite the reverse of creation: strings are made last, after logic, yet logic is
// destroyed first. The remaining eight services do go in reverse order.
TEST_F(EngineTest, ServicesAreCreatedAndDeletedInTheirFixedOrder)
{
    startEngine();
    EXPECT_EQ(g_events, (std::vector<std::string>{"create files", "create resources", "create constants",
                                                  "create settings", "create graphics", "create input",
                                                  "create clock", "create sound", "create logic",
                                                  "create strings"}));
    EXPECT_TRUE(window->isVisible());

    // Drops the creation events so that the second comparison sees the shut-down alone.
    g_events.clear();
    delete engine;
    // Without this TearDown would delete the same engine a second time.
    engine = nullptr;
    EXPECT_EQ(g_events, (std::vector<std::string>{"destroy logic", "destroy strings", "destroy sound",
                                                  "destroy clock", "destroy input", "destroy graphics",
                                                  "destroy settings", "destroy constants", "destroy resources",
                                                  "destroy files"}));
    EXPECT_EQ(Engine::iTime::getInstance(), nullptr);
    EXPECT_EQ(Engine::iEngine::getInstance(), nullptr);
}

TEST_F(EngineTest, TheNoSoundFlagLeavesTheSoundManagerOut)
{
    params.no_sound = 1;
    startEngine();
    EXPECT_EQ(Engine::iSoundManager::getInstance(), nullptr);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "create sound"), 0);
    EXPECT_NE(Engine::iInput::getInstance(), nullptr) << "input is there whether or not sound is";
}

// Starting at 5000 rather than 0 shows that the engine counts from its start and not from the
// clock's raw reading. The tolerance of 0.002 s allows a difference of 2 ms.
TEST_F(EngineTest, TheFrameClockRunsOnTheGivenClock)
{
    platform::FakeClock clock(5000);
    params.clock = &clock;
    startEngine();
    for (int frame = 0; frame < 20; ++frame)
        logic().frame();
    // No real time passes: the frames moved on by the paced sleeps on the fake clock only.
    EXPECT_GT(clock.totalSleptMs(), 0u);
    EXPECT_NEAR(Engine::iTime::getInstance()->getTime(), float(clock.nowMs() - 5000) / 1000.0f, 0.002f);
}

// Occupies the logic's singleton so that the engine's own logic cannot be built.
class BlockingLogic : public Engine::iLogic
{
public:
    void setPause(bool) override {}
    bool isPaused() const override { return false; }
    void frame() override {}
    void draw() override {}
    // Points into this object, so the pointer is good only as long as the blocker lives.
    const Vector2* getCursorPosition() const override { return &cursor; }
    void setCursorPosition(const Vector2& point) override { cursor = point; }
    void quit() override {}
    void setFrameHook(FrameHook) override {}
    void setStopped(bool) override {}
    bool isStopped() const override { return false; }
    bool getPause() const override { return false; }
    float getLogicFps() const override { return 0; }
    Vector2 cursor;
};

// The blocker must exist before startEngine, so that the engine's logic is the second object of
// its kind and its construction throws.
TEST_F(EngineTest, AFailedStartTearsDownWhatWasBuiltNewestFirst)
{
    BlockingLogic blocker;
    try
    {
        startEngine();
        FAIL() << "the engine started although its logic could not be built";
    }
    catch (const char* text)
    {
        // The error is a plain string, so the handler catches const char*. An exception of another
        // type would pass it by and fail the test.
        EXPECT_STREQ(text, "Object already exist.");
    }
    // There is no "create logic" entry and therefore no "destroy logic" either: only services that
    // were completely built are taken down, here in exact reverse order.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"create files", "create resources", "create constants", "create settings",
                                        "create graphics", "create input", "create clock", "create sound",
                                        "destroy sound", "destroy clock", "destroy input", "destroy graphics",
                                        "destroy settings", "destroy constants", "destroy resources",
                                        "destroy files"}));
    EXPECT_EQ(Engine::iTime::getInstance(), nullptr);
    EXPECT_EQ(Engine::iEngine::getInstance(), nullptr);
    EXPECT_EQ(Engine::iLogic::getInstance(), &blocker) << "the first object stays reachable";
}

// What the first-frame callback found each time it ran.
struct FirstFrameVisit
{
    bool files = false;
    bool settings = false;
    bool graphics = false;
    bool strings = false;
    // The window filled with the frames' background.
    bool background_shown = false;
};
// One entry per call, so the size tells how often the callback ran and the entry tells what it
// found.
std::vector<FirstFrameVisit> g_first_frame_visits;

// The pointer form of dynamic_cast gives null for missing graphics or another device type, so
// background_shown then stays false instead of the callback crashing.
void noteFirstFrame()
{
    bool background_shown = false;
    if (auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance()))
        if (auto* device = dynamic_cast<const platform::gpu::RecordingDevice*>(&graphics->getDevice()))
            background_shown = !device->fills().empty();
    // The values fill the struct by position, so their order must follow the field declarations.
    g_first_frame_visits.push_back({Engine::iFileManager::getInstance() != nullptr,
                                    Engine::iSettings::getInstance() != nullptr,
                                    Engine::iGraphics::getInstance() != nullptr,
                                    Engine::iStringManager::getInstance() != nullptr, background_shown});
}

// No frame is run here: the single visit must come from the start itself. The size is asserted
// first because the checks below index entry 0.
TEST_F(EngineTest, TheFirstFrameCallbackRunsOnceAfterEveryServiceExists)
{
    g_first_frame_visits.clear();
    params.first_frame_shown = noteFirstFrame;
    startEngine();
    ASSERT_EQ(g_first_frame_visits.size(), 1u);
    EXPECT_TRUE(g_first_frame_visits[0].files);
    EXPECT_TRUE(g_first_frame_visits[0].settings);
    EXPECT_TRUE(g_first_frame_visits[0].graphics) << "work started there would hold back the device";
    EXPECT_TRUE(g_first_frame_visits[0].strings) << "the last service is made before it";
    EXPECT_TRUE(g_first_frame_visits[0].background_shown) << "the first frame is shown before it";
}

// Before the first frame is drawn the window already shows the colour that frame starts from, so the
// player sees the first frame at once and no change when the drawn one follows.
struct BackgroundCase
{
    const char* name;
    const char* graphics_attributes; // of the constants' graphics element
    // Alpha, red, green and blue from the highest byte down, so 0xFF000000 is opaque black.
    std::uint32_t shown;
};

// EngineTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FirstPresent : public EngineTest, public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(FirstPresent, TheWindowShowsTheFramesBackgroundBeforeTheFirstFrameIsDrawn)
{
    test::writeFile(xdg_home.path() / "farm-game/sys/constants.xml",
                    std::string("<main><game app_directory=\"farm-game\" window_title=\"Farm\"/><graphics ") +
                        GetParam().graphics_attributes + "/></main>");
    startEngine();
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    ASSERT_NE(graphics, nullptr);
    // The reference form throws std::bad_cast on another device type, which ends the test, so no
    // null check is needed.
    const auto& device = dynamic_cast<const platform::gpu::RecordingDevice&>(graphics->getDevice());
    ASSERT_EQ(device.fills().size(), 1u);
    // Kept as a copy, to be compared again after a frame has been drawn.
    const platform::gpu::RecordingDevice::Fill fill = device.fills()[0];
    EXPECT_EQ(fill.argb, GetParam().shown);
    EXPECT_EQ(fill.width, 800);
    EXPECT_EQ(fill.height, 600);
    EXPECT_EQ(device.presentCount(), 0) << "shown before any frame";

    logic().frame();
    ASSERT_EQ(device.presentCount(), 1);
    EXPECT_EQ(device.lastClearColor(), fill.argb) << "the first frame starts from the colour shown";
    EXPECT_EQ(device.fills().size(), 1u) << "only before the first frame";
}

// In the last row the triangle count wins over back_color: the same 0xff336699 is given, yet black
// is expected. The lambda turns each name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstPresent,
    ::testing::Values(BackgroundCase{"black_by_default", "", 0xFF000000u},
                      BackgroundCase{"the_back_colour", "back_color=\"0xff336699\"", 0xFF336699u},
                      BackgroundCase{"black_under_the_triangle_count",
                                     "back_color=\"0xff336699\" show_triangles=\"1\"", 0xFF000000u}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlagCase
{
    const char* name;
    // The state the window itself reports, set apart from the messages: a Minimize message alone
    // does not change this field.
    bool minimized;
    std::vector<MessageKind> messages;
    bool paused;
    bool stopped;
};

class WindowFlags : public EngineTest, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(WindowFlags, MessagesSetPauseAndStop)
{
    startEngine();
    window->setMinimized(GetParam().minimized);
    // Delivered directly, without the queue or run(), so the flags can be read right after the
    // last message.
    for (MessageKind kind : GetParam().messages)
        engine->windowProc(platform::WindowMessage{kind});
    EXPECT_EQ(logic().isPaused(), GetParam().paused);
    EXPECT_EQ(logic().isStopped(), GetParam().stopped);
}

// Pause follows the focus and stop follows minimizing, each undone by its own counterpart. In
// minimize_then_focus, Restore clears stop and Activate clears pause. The exception is
// activated_while_minimized, where Activate alone sets both because the window is still minimized.
INSTANTIATE_TEST_SUITE_P(
    Engine, WindowFlags,
    ::testing::Values(FlagCase{"focus_lost", false, {MessageKind::Deactivate}, true, false},
                      FlagCase{"focus_back", false, {MessageKind::Deactivate, MessageKind::Activate}, false, false},
                      FlagCase{"minimized", false, {MessageKind::Minimize}, false, true},
                      FlagCase{"restored", false, {MessageKind::Minimize, MessageKind::Restore}, false, false},
                      FlagCase{"activated_while_minimized", true, {MessageKind::Activate}, true, true},
                      FlagCase{"minimize_then_focus", false,
                               {MessageKind::Minimize, MessageKind::Deactivate, MessageKind::Restore,
                                MessageKind::Activate},
                               false, false},
                      FlagCase{"maximize_restarts", false, {MessageKind::Minimize, MessageKind::Maximize}, false,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, RaiseRequestRestoresAMinimizedWindowElseBringsItToTheFront)
{
    startEngine();
    // Starting the engine may already have raised or restored the window, so the checks compare
    // against these counts and not against zero.
    const int raised = window->raiseCount();
    const int restored = window->restoreCount();
    engine->windowProc(platform::WindowMessage{MessageKind::Raise});
    EXPECT_EQ(window->raiseCount(), raised + 1);
    EXPECT_EQ(window->restoreCount(), restored);

    window->setMinimized(true);
    engine->windowProc(platform::WindowMessage{MessageKind::Raise});
    EXPECT_EQ(window->raiseCount(), raised + 1);
    EXPECT_EQ(window->restoreCount(), restored + 1);
}

struct FullscreenCase
{
    const char* name;
    bool only_windowed;
    bool only_fullscreen;
    bool fullscreen_before;
    bool fullscreen_after;
    bool reset_requested;
};

class FullscreenToggle : public EngineTest, public ::testing::WithParamInterface<FullscreenCase>
{
};

TEST_P(FullscreenToggle, AltEnterSwitchesWithinTheLimits)
{
    const FullscreenCase& c = GetParam();
    writeUserConstants(c.only_windowed, c.only_fullscreen);
    startEngine();
    // Set after the start, so each row begins from a known mode whatever the engine chose for
    // itself.
    settings().setBool(L"graphics", L"fullscreen", c.fullscreen_before);

    // Alt+Enter arrives as a system key press carrying Return.
    platform::WindowMessage alt_enter{MessageKind::SysKeyDown};
    alt_enter.key = platform::vk::Return;
    engine->windowProc(alt_enter);

    // Starts as the opposite of the expected value, so a read that leaves it untouched fails the
    // check.
    bool fullscreen = !c.fullscreen_after;
    settings().getBool(L"graphics", L"fullscreen", fullscreen);
    EXPECT_EQ(fullscreen, c.fullscreen_after);
    EXPECT_EQ(Engine::iGraphics::getInstance()->isModeResetRequested(), c.reset_requested);
    delete engine;
    engine = nullptr;
}

// A mode reset is expected exactly when the setting changes. With only_windowed set, true becomes
// false and asks for a reset, while false stays false and asks for none.
INSTANTIATE_TEST_SUITE_P(Engine, FullscreenToggle,
                         ::testing::Values(FullscreenCase{"window_to_full", false, false, false, true, true},
                                           FullscreenCase{"full_to_window", false, false, true, false, true},
                                           FullscreenCase{"only_windowed_stays", true, false, false, false, false},
                                           FullscreenCase{"only_windowed_leaves_full", true, false, true, false, true},
                                           FullscreenCase{"only_full_enters", false, true, false, true, true},
                                           FullscreenCase{"only_full_stays", false, true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, MaximizeSwitchesToFullScreenInsteadOfGrowing)
{
    startEngine();
    engine->windowProc(platform::WindowMessage{MessageKind::Maximize});
    bool fullscreen = false;
    settings().getBool(L"graphics", L"fullscreen", fullscreen);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(Engine::iGraphics::getInstance()->isModeResetRequested());
    EXPECT_GE(window->restoreCount(), 1) << "the maximized window is put back to its size";
    delete engine;
    engine = nullptr;
}

int g_frames = 0;
// Answers false so that the test can recognise this value as the result of run().
bool finishAnswer(void*) { return false; }
int g_starts = 0;
bool countStart(void*)
{
    ++g_starts;
    return true;
}

TEST_F(EngineTest, PumpRunsFramesUntilTheWindowCloses)
{
    params.start_callback = countStart;
    params.finish_callback = finishAnswer;
    g_starts = 0;
    g_frames = 0;
    startEngine();
    // The hook can be set only once the engine has built its logic, and must be set before run().
    // It asks to quit in the fifth frame, and the count of exactly 5 shows that no further frame
    // follows.
    logic().setFrameHook([] {
        if (++g_frames == 5)
            Engine::iLogic::getInstance()->quit();
    });
    EXPECT_FALSE(engine->run()) << "run answers what the finish callback said";
    EXPECT_EQ(g_starts, 1);
    EXPECT_EQ(g_frames, 5);
}

TEST_F(EngineTest, PumpWaitsForTheWindowWhileMinimizedInsteadOfSpinning)
{
    startEngine();
    // Queued rather than passed to windowProc, so run() itself has to fetch it.
    window->push(MessageKind::Minimize);
    window->setOnWait(
        [](ScriptedWindow& w, void*) {
            // The only source of the Close message, so run() returns only if the pump really
            // waits: two waits pass with nothing queued and the third ends the loop.
            if (w.waitCount() == 3)
                w.push(MessageKind::Close);
        },
        nullptr);
    engine->run();
    EXPECT_EQ(window->waitCount(), 3);
}

// A still screen (nothing drawn differs from what the window shows) waits for input instead of running
// frames, longer than a draw interval but never as long as the clock's longest frame.
struct StillWaitCase
{
    float min_fps;
    int wait_ms;
};

class StillScreenWait : public EngineTest, public ::testing::WithParamInterface<StillWaitCase>
{
};

TEST_P(StillScreenWait, ThePumpWaitsForInputWhileTheScreenStandsStill)
{
    startEngine();
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    ASSERT_NE(graphics, nullptr);
    graphics->setSkipStillFrames(true);
    // Replaces the MinFps the engine started with, and so must come before run().
    Engine::iTime::getInstance()->setMinFps(GetParam().min_fps);
    // Closes during the first wait, so exactly one wait is counted and lastWaitMs belongs to it.
    window->setOnWait([](ScriptedWindow& w, void*) { w.push(MessageKind::Close); }, nullptr);
    engine->run();
    EXPECT_TRUE(graphics->isShowingStillFrame()) << "only a still screen waits";
    EXPECT_EQ(window->waitCount(), 1);
    EXPECT_EQ(window->lastWaitMs(), GetParam().wait_ms);
}

// The rows fit the longest frame in whole milliseconds less 5, held between 16 and 100. For 15
// that is 66 - 5 = 61 and for 30 it is 33 - 5 = 28. For 5, 200 - 5 = 195 is cut to 100, and for
// 100, 10 - 5 = 5 is lifted to 16.
INSTANTIATE_TEST_SUITE_P(Table, StillScreenWait,
                         ::testing::Values(StillWaitCase{15.0f, 61},   // the shipped MinFps: under 1/15 s
                                           StillWaitCase{5.0f, 100},   // the longest wait
                                           StillWaitCase{30.0f, 28},   // under the longest frame, 1/30 s
                                           StillWaitCase{100.0f, 16})); // never under a draw interval

struct ClassNameCase
{
    const char* path;
    const wchar_t* suffix;
    const wchar_t* expected;
};

// windowClassName is static, so no engine or fixture is needed.
TEST(EngineClassName, IsNamedAfterTheProgramFileLowerCased)
{
    // The name is what follows the last slash, with its extension kept. A suffix takes the place
    // of the file name and is lower-cased too. A path without a slash, or with nothing after it,
    // gives an empty name without the prefix.
    const ClassNameCase cases[] = {
        {"/usr/games/Farm", nullptr, L"brontel_farm"},
        {"/opt/x/FARM.bin", nullptr, L"brontel_farm.bin"},
        {"/usr/games/farm", L"Edition2", L"brontel_edition2"},
        {"farm", nullptr, L""},
        {"/usr/games/", nullptr, L""},
    };
    for (const ClassNameCase& c : cases)
        EXPECT_EQ(Engine::cEngine::windowClassName(c.path, c.suffix), c.expected) << c.path;
}

} // namespace
