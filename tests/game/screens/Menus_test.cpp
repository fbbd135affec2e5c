// The main menu, the in-game menu and the dialogs they open, on a running engine over the shipped data
// folder, with scripted clicks and keys on the recording device and the fake clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iSettings.h"
#include "engine/ui/cCheckButton.h"
#include "engine/ui/cListBox.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cScrollBox.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cYesNo.h"
#include "game/simulation/GameRules.h"
#include "game/state/SaveGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cConnecting.h"
#include "game/screens/cCredits.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cLogout.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/screens/cYesNoExit.h"
#include "game/state/sGameState.h"
#include "game/awards/cAwardButton.h"
#include "game/awards/cAwards.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"
#include "tests/support/KeyCodes.h"

namespace
{

namespace fs = std::filesystem;
using test::ProgramRoad;

using test::kEscape;
using test::kEnter;

// Frames until the view has finished fading (in or out).
template <class View> void settleMenu(View* view)
{
    // The check for existence comes first because the view may be deleted at the end of its fade,
    // and isFading() on the dead pointer would be undefined. The result of the wait is dropped, so
    // a view still fading at the limit shows up in the caller's expectations.
    ProgramRoad::runUntil([view] { return !Engine::cView::exists(view) || !view->isFading(); }, 5.0f);
    ProgramRoad::frame();
}

// The engine over the shipped data with a player.
class MenuScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before start() creates the engine, and with 1 as the last argument so that it
        // replaces a value inherited from the shell.
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        // The tests work on a copy, so they can rewrite layouts and constants in the data folder
        // before they call start().
        road.copyShippedData();
    }
    // GoogleTest runs this after a failed ASSERT as well, so a test that stops halfway does not
    // leave its engine and screens to the next one.
    void TearDown() override { shutdown(); }

    // Kept apart from opening a menu so that a test can add profiles or start a game in between.
    // Changes to the data files have to come before this call.
    void start()
    {
        Engine::createEngine(&road.params());
        // The new profile is reached through cProfile::getInstance() from here on, which is why
        // the pointer is not kept.
        new Engine::cProfile(L"Anna");
    }

    // The frame lets the menu run once before a test looks at it. The result is null if the menu
    // did not open.
    cMainMenu* startAtTheMenu()
    {
        start();
        openMainMenu();
        ProgramRoad::frame();
        return cMainMenu::getInstance();
    }

    // A game with the in-game menu open, as the HUD's button leaves it.
    cGameMenu* startInTheGameMenu()
    {
        start();
        new cGame();
        return ProgramRoad::openGameMenu();
    }

    // GoogleTest builds a new fixture for each test, so the data folder, the window and the input
    // script start afresh.
    ProgramRoad road;
};

// ---- main menu

TEST_F(MenuScreens, TheMainMenuShowsThePlayerAndRefillsAnEmptiedName)
{
    cMainMenu* menu = startAtTheMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getUserName()->getText(), L"Anna");
    EXPECT_FALSE(menu->getOnlineButton()->isVisible()) << "the game plays offline";
    EXPECT_NE(getFixedBack(), nullptr);
    // The emptied line is filled again from the profile within one frame, so the menu does not
    // stay without a name.
    menu->getUserName()->setText(L"");
    ProgramRoad::frame();
    EXPECT_EQ(menu->getUserName()->getText(), L"Anna");
}

struct LeaveCase
{
    const char* name;
    // True presses Escape on the menu, false clicks its Exit button. Both have to end in the same
    // question.
    bool by_escape;
};

// MenuScreens is already a GoogleTest fixture, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
class LeavingTheProgram : public MenuScreens, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingTheProgram, ExitOrEscapeAsksWithTheMenuDisabledAndNoComesBack)
{
    cMainMenu* menu = startAtTheMenu();
    if (GetParam().by_escape)
        ProgramRoad::pressKey(kEscape);
    else
        road.click(menu->getExitButton());
    ProgramRoad::frame();
    cYesNoExit* question = getExitQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    settleMenu(question);
    // The same key opened the question in one of the two cases. Finding the same pointer
    // afterwards shows that the question was neither closed nor replaced by another.
    ProgramRoad::pressKey(kEscape);
    ProgramRoad::frame();
    EXPECT_EQ(getExitQuestion(), question) << "Escape does not reach the menu while it asks";

    road.click(question->getNoButton());
    // The question may be deleted during this wait, so from here on its pointer is passed or
    // compared but not followed.
    settleMenu(question);
    EXPECT_EQ(getExitQuestion(), nullptr) << "No closes the question";
    settleMenu(menu);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Game, LeavingTheProgram,
                         ::testing::Values(LeaveCase{"exit_button", false}, LeaveCase{"escape", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuScreens, EachDialogOfTheMenuOpensOnceAndBringsTheMenuBack)
{
    cMainMenu* menu = startAtTheMenu();
    // The handlers are static and are called here without a button. The second call, made while
    // the screen is open, must not put another one on top: a single click on OK has to leave
    // getInstance() at null.
    cMainMenu::onOptions(nullptr);
    cMainMenu::onOptions(nullptr);
    ASSERT_NE(cOptions::getInstance(), nullptr);
    EXPECT_EQ(cOptions::getInstance()->getReturnView(), menu);
    settleMenu(cOptions::getInstance());
    road.click(cOptions::getInstance()->getOkButton());
    settleMenu(cOptions::getInstance());
    EXPECT_EQ(cOptions::getInstance(), nullptr);
    EXPECT_TRUE(menu->isVisible());

    cMainMenu::onCredits(nullptr);
    cMainMenu::onCredits(nullptr);
    ASSERT_NE(cCredits::getInstance(), nullptr);
    settleMenu(cCredits::getInstance());
    road.click(cCredits::getInstance()->getReturnButton());
    settleMenu(cCredits::getInstance());
    EXPECT_EQ(cCredits::getInstance(), nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());

    cMainMenu::onChangeUser(nullptr);
    cMainMenu::onChangeUser(nullptr);
    ASSERT_NE(Engine::cSelectProfile::getInstance(), nullptr);
    EXPECT_FALSE(menu->isEnabled());

    // The selection is dropped directly instead of through its buttons, since the awards are the
    // next subject and need no choice of player.
    delete Engine::cSelectProfile::getInstance();
    // The game is stored with 42 coins and one award, then cleared in memory. If onAwards did not
    // read the stored game, the money would stay 0 and button 5 would not count as earned. Button
    // 6 has no stored statistics and serves as the counterexample.
    sGameState::instance()->m_money = 42;
    sGameState::instance()->m_award_stats[5] = {1, 1, 3, 0};
    ASSERT_TRUE(saveGame());
    sGameState::instance()->m_money = 0;
    sGameState::instance()->m_award_stats[5] = {};
    cMainMenu::onAwards(nullptr);
    EXPECT_EQ(sGameState::instance()->m_money, 42) << "the awards show the stored game";
    ASSERT_NE(cAwards::getInstance(), nullptr);
    EXPECT_TRUE(cAwards::getInstance()->getButton(5)->isEarned());
    EXPECT_FALSE(cAwards::getInstance()->getButton(6)->isEarned());
    cMainMenu::onAwards(nullptr);
    settleMenu(cAwards::getInstance());
    road.click(cAwards::getInstance()->getReturnButton());
    // settleMenu(menu) returns as soon as the menu is not fading, which may already be true while
    // the awards are still on their way out. The second gives them time to leave first.
    ProgramRoad::runSeconds(1.0f);
    settleMenu(menu);
    EXPECT_EQ(cAwards::getInstance(), nullptr) << "the awards return";
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(MenuScreens, ChoosingAnotherRowThenLeavingTheSelectionShowsThatPlayer)
{
    start();
    // Deleting the profile object ends its turn as the current player but leaves the stored
    // player, so the dialog later lists both. Anna is created last and is therefore the current
    // one when the menu opens.
    delete Engine::cProfile::getInstance();
    new Engine::cProfile(L"Bob");
    delete Engine::cProfile::getInstance();
    new Engine::cProfile(L"Anna");
    openMainMenu();
    cMainMenu* menu = cMainMenu::getInstance();
    ProgramRoad::frame();

    road.click(menu->getChangeUserButton());
    auto* dialog = Engine::cSelectProfile::getInstance();
    ASSERT_NE(dialog, nullptr);
    settleMenu(dialog);
    // The rows are in name order: Anna, Bob.
    road.click(dialog->getList()->getRow(1));
    EXPECT_EQ(Engine::cProfile::getInstance()->getName(), L"Bob") << "a row click switches at once";
    // Escape leaves the dialog without undoing the choice, because the row click has already made
    // Bob the current profile.
    ProgramRoad::pressKey(kEscape);
    ProgramRoad::frame();
    settleMenu(menu);
    EXPECT_EQ(menu->getUserName()->getText(), L"Bob") << "the menu shows who will play";
}

TEST_F(MenuScreens, StartClosesTheMenuAndTheBackgroundAndLoadsTheGame)
{
    cMainMenu* menu = startAtTheMenu();
    // The handler takes effect in stages: the menu is hidden and the loader exists on return,
    // while the menu object lives until the end of the frame. That is why isVisible() may still be
    // called on it before the next frame() and not after it.
    cMainMenu::onStart(menu->getStartButton());
    EXPECT_FALSE(menu->isVisible());
    ASSERT_NE(cLogLoad::getInstance(), nullptr);
    EXPECT_EQ(cLogLoad::getMusicSound()->getFileName(), "sounds/music_game.ogg");
    ProgramRoad::frame();
    EXPECT_FALSE(Engine::cView::exists(menu)) << "deleted at the end of the frame";
    EXPECT_EQ(getFixedBack(), nullptr);
    // The game object appears when the loader has finished and called back, so the test runs
    // frames until then.
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() != nullptr; }));
}

// ---- in-game menu

struct ContinueCase
{
    const char* name;
    int key; // 0: the button
};

class ContinuingTheGame : public MenuScreens, public ::testing::WithParamInterface<ContinueCase>
{
};

TEST_P(ContinuingTheGame, ContinueEscapeOrEnterReleasesThePauseOnce)
{
    cGameMenu* menu = startInTheGameMenu();
    ASSERT_TRUE(cGame::getInstance()->isPaused());
    if (GetParam().key)
        ProgramRoad::pressKey(GetParam().key);
    else
        road.click(menu->getButton(cGameMenu::Continue));
    ProgramRoad::frame();
    EXPECT_FALSE(cGame::getInstance()->isPaused());
    settleMenu(menu);
    EXPECT_FALSE(menu->isVisible());
    // The faded menu hears no more keys: a second Escape would release a pause nobody raised.
    ProgramRoad::pressKey(kEscape);
    ProgramRoad::pressKey(kEnter);
    ProgramRoad::frame();
    EXPECT_FALSE(cGame::getInstance()->isPaused());
    // Raising the pause once shows whether the earlier keys released it too often. From 0 the
    // counter goes to 1 and the game is paused, while from -1 it would reach just 0 and the game
    // would run on.
    cGame::getInstance()->setPause(true);
    EXPECT_TRUE(cGame::getInstance()->isPaused()) << "the counter stood at 0";
}

INSTANTIATE_TEST_SUITE_P(Game, ContinuingTheGame,
                         ::testing::Values(ContinueCase{"button", 0}, ContinueCase{"escape", kEscape},
                                           ContinueCase{"enter", kEnter}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuScreens, TheInGameMenuStandsAtItsOfflinePlacesWithoutTheRating)
{
    cGameMenu* menu = startInTheGameMenu();
    EXPECT_FALSE(menu->getButton(cGameMenu::Rating)->isVisible());
    // The buttons are compared with the places the menu read from its layout, and one place is
    // then checked against fixed numbers. Without that check, places that were all zero would pass
    // as well.
    for (int i = 0; i < cGameMenu::ButtonCount; ++i)
        EXPECT_EQ(menu->getButton(i)->getPosition(), menu->getPlace(i)) << i;
    EXPECT_EQ(menu->getPlace(cGameMenu::Continue), Vector2(400.0f, 185.0f));
    EXPECT_FALSE(menu->getExitText().empty());
}

TEST_F(MenuScreens, WithoutOfflinePlacesEveryButtonGoesToTheCorner)
{
    std::string layout = test::readFile(road.dataFolder() / "UI/GameMenu.xml");
    // The erased length reaches from the start of the element to just past its closing "/>", hence
    // the 2. If the layout had no such element, find() would give npos and erase() would throw, so
    // the test cannot pass on an unchanged file.
    layout.erase(layout.find("<OfflinePoses"),
                 layout.find("/>", layout.find("<OfflinePoses")) + 2 - layout.find("<OfflinePoses"));
    test::writeFile(road.dataFolder() / "UI/GameMenu.xml", layout);
    cGameMenu* menu = startInTheGameMenu();
    // With the element gone the places fall back to zero, so the buttons land at (0, 0) instead of
    // keeping the positions of their own layout entries.
    for (int i = 0; i < cGameMenu::ButtonCount; ++i)
        EXPECT_EQ(menu->getButton(i)->getPosition(), Vector2(0.0f, 0.0f)) << i;
    EXPECT_FALSE(menu->getButton(cGameMenu::Rating)->isVisible());
}

TEST_F(MenuScreens, SubScreensKeepTheGamePausedAndBringTheMenuBack)
{
    cGameMenu* menu = startInTheGameMenu();

    road.click(menu->getButton(cGameMenu::Options));
    settleMenu(cOptions::getInstance());
    EXPECT_FALSE(menu->isVisible());
    road.click(cOptions::getInstance()->getOkButton());
    // The wait is on the menu, as it has to be fully back before the next click can reach one of
    // its buttons.
    settleMenu(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());

    road.click(menu->getButton(cGameMenu::Help));
    ASSERT_NE(cHelp::getInstance(), nullptr);
    settleMenu(cHelp::getInstance());
    road.click(cHelp::getInstance()->getOkButton());
    settleMenu(cHelp::getInstance());
    EXPECT_EQ(cHelp::getInstance(), nullptr);
    EXPECT_TRUE(menu->isVisible());

    road.click(menu->getButton(cGameMenu::Awards));
    ASSERT_NE(cAwards::getInstance(), nullptr);
    // A second call while the awards are open must not open them again, since one click on Return
    // has to bring the menu back.
    cGameMenu::onAwards(nullptr);
    settleMenu(cAwards::getInstance());
    road.click(cAwards::getInstance()->getReturnButton());
    ProgramRoad::runSeconds(1.0f);
    settleMenu(menu);
    EXPECT_EQ(cAwards::getInstance(), nullptr);
    EXPECT_TRUE(menu->isVisible());

    road.click(menu->getButton(cGameMenu::MainMenu));
    Engine::cYesNo* question = getLeaveQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(menu->isVisible());
    // No has to undo what opening the question did: the menu was hidden, and it must come back
    // both visible and enabled.
    road.click(question->getNoButton());
    settleMenu(menu);
    EXPECT_EQ(getLeaveQuestion(), nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(cGame::getInstance()->isPaused()) << "every sub-screen kept the pause";
}

TEST_F(MenuScreens, YesLeavesTheGameAtTheEndOfTheFrameAndLoadsTheMenu)
{
    cGameMenu* menu = startInTheGameMenu();
    // This amount exists in memory alone until the player leaves, so finding it in the file later
    // proves that leaving saved the game.
    sGameState::instance()->m_money = 321;
    road.click(menu->getButton(cGameMenu::MainMenu));
    road.click(getLeaveQuestion()->getYesButton());
    // The game is already gone once the click on Yes has been played, before the test runs a
    // further frame itself.
    EXPECT_EQ(cGame::getInstance(), nullptr);
    // Cleared so that the 321 checked below can come from nowhere but the saved file.
    sGameState::instance()->m_money = 0;
    ASSERT_TRUE(loadSavedGame(*sGameState::instance()));
    EXPECT_EQ(sGameState::instance()->m_money, 321) << "saved before the loading screen's first frame";
    ASSERT_NE(cLogLoad::getInstance(), nullptr);
    EXPECT_EQ(cLogLoad::getMusicSound()->getFileName(), "sounds/music_loop.ogg");
    EXPECT_EQ(cGameMenu::getInstance(), nullptr) << "the in-game menu went with the game's HUD";
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cMainMenu::getInstance() != nullptr; }));
    EXPECT_EQ(cMainMenu::getInstance()->getUserName()->getText(), L"Anna");
}

// ---- options

TEST_F(MenuScreens, DraggingTheSlidersSetsTheVolumesTruncatedAndTheBarsAsDragged)
{
    startAtTheMenu();
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    Engine::cScrollBox* slider = options->getSoundSlider();
    // A view's position is its centre, so half the width is taken off to get the left end of the
    // track.
    const float left = slider->getPosition().x - slider->getSize().x / 2;
    // 173 of 300 units: 57.67.
    road.moveMouse(slider->getSlider()->getPosition());
    road.pressMouse();
    road.moveMouse(Vector2(left + 173.0f, slider->getPosition().y));
    road.releaseMouse();
    EXPECT_NEAR(slider->getValue(), 57.67f, 0.01f);
    // The sound service holds whole numbers and 57.67 is cut to 57, where rounding would give 58.
    // The bar is set from the uncut value and keeps its fraction.
    EXPECT_EQ(Engine::iSoundManager::getInstance()->getSoundVolume(), 57);
    EXPECT_NEAR(options->getSoundBar()->getValue(), 57.67f, 0.01f);

    // The slider's callback is called directly with 57.8, which reaches the volume and the bar
    // without depending on where the mouse lands.
    options->getMusicSlider()->getValueCallback()(options->getMusicSlider(), 57.8f);
    EXPECT_EQ(Engine::iSoundManager::getInstance()->getMusicVolume(), 57);
    EXPECT_FLOAT_EQ(options->getMusicBar()->getValue(), 57.8f);
}

TEST_F(MenuScreens, AClickOnASlidersTrackMovesItsKnobThere)
{
    startAtTheMenu();
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    // The track is 300 units long, so 240 units along give 80, 30 give 10 and 150 give 50. The
    // order matters: the sound slider is used twice, and the volume checked after the loop is the
    // one from its last click.
    const struct
    {
        Engine::cScrollBox* slider;
        float along; // units from the track's left end
        float value;
    } cases[] = {
        {options->getSoundSlider(), 240.0f, 80.0f},
        {options->getSoundSlider(), 30.0f, 10.0f},
        {options->getMusicSlider(), 150.0f, 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.along);
        const float left = c.slider->getPosition().x - c.slider->getSize().x / 2;
        // The spot lies 3 units below the middle of the track, so the click need not hit the
        // centre line. The knob takes over the horizontal place alone.
        const Vector2 spot(left + c.along, c.slider->getPosition().y + 3.0f);
        road.clickQuicklyAt(spot);
        EXPECT_NEAR(c.slider->getValue(), c.value, 0.01f);
        EXPECT_FLOAT_EQ(c.slider->getSlider()->getPosition().x, spot.x) << "the knob stands where it was clicked";
        EXPECT_FALSE(c.slider->isDragging()) << "the click is over";
    }
    EXPECT_EQ(Engine::iSoundManager::getInstance()->getSoundVolume(), 10);
    EXPECT_EQ(Engine::iSoundManager::getInstance()->getMusicVolume(), 50);
    EXPECT_NEAR(options->getSoundBar()->getValue(), 10.0f, 0.01f);
}

// The music slider in a process of its own (tests/programs/options_player.cpp) on the disk audio driver:
// the tone played as music comes out at the level the slider set.
TEST(OptionsSound, TheMusicLevelFollowsTheMusicSlider)
{
    test::TempDir folder;
    const std::string output = (folder.path() / "output.raw").string();
    // SDL's disk driver writes the mixed samples to a file instead of playing them. The driver is
    // chosen through the environment when audio is opened, so a child process gets its own without
    // touching this one. Leak detection is switched off there because the exit code is checked.
    test::ChildProcess child(std::string(FARM_TEST_PROGRAMS) + "/options_player", {},
                             {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output,
                              "XDG_DATA_HOME=" + (folder.path() / "xdg").string(),
                              "ASAN_OPTIONS=detect_leaks=0"},
                             folder.path().string());
    std::string printed;
    // The output is read to its end before wait(), so the child cannot stall on a full pipe while
    // this process waits for it to exit.
    for (std::string line; child.readLine(line);)
        printed += line + "\n";
    ASSERT_EQ(child.wait(), 0) << printed << child.errorOutput();
    ASSERT_EQ(printed, "driver ok\ndone\n") << child.errorOutput();

    // 16-bit stereo; the two loud stretches lie apart where the slider stood at 0.
    const std::string raw = test::readFile(output);
    // One entry for each loud stretch: the root of the mean square of its non-zero samples. Single
    // zeros, as where the wave crosses the axis, are left out of the mean but do not end the
    // stretch.
    std::vector<double> levels;
    std::size_t silent = 0;
    double sum = 0.0;
    std::size_t count = 0;
    // The bound on i + 1 skips an odd last byte if the file was cut in the middle of a sample.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
    {
        // The low byte comes first. Going through an unsigned byte keeps the sign of char out of
        // the sum: FF FF gives 65535 and then -1 as a 16-bit value.
        const auto sample = std::int16_t(std::uint8_t(raw[i]) | (std::uint8_t(raw[i + 1]) << 8));
        if (sample == 0)
        {
            // 50 ms of silence end a stretch.
            if (++silent == 2 * 2205 && count > 0)
            {
                levels.push_back(std::sqrt(sum / double(count)));
                sum = 0.0;
                count = 0;
            }
            continue;
        }
        silent = 0;
        sum += double(sample) * sample;
        ++count;
    }
    // Closes the last stretch when the recording ends before 50 ms of silence have followed it.
    if (count > 0)
        levels.push_back(std::sqrt(sum / double(count)));
    ASSERT_EQ(levels.size(), 2u) << "the tone at 100, then at 25";
    // The factor of 1.5 is deliberately loose: the test wants a clear drop between the two
    // settings, not an exact volume curve.
    EXPECT_GT(levels[0], levels[1] * 1.5) << levels[0] << " against " << levels[1];
    EXPECT_GT(levels[1], 0.0);
}

TEST_F(MenuScreens, TheFullScreenBoxSwitchesTheWindowBeforeTheNextFrameAndFollowsAltEnter)
{
    startAtTheMenu();
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    Engine::cCheckButton* box = options->getFullScreenBox();
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
    road.click(box);
    // The box asks for the new mode and the window has it by the next frame, so one frame is
    // enough before both are compared.
    ProgramRoad::frame();
    EXPECT_TRUE(road.window().isFullscreen());
    EXPECT_TRUE(box->isChecked());

    // Alt+Enter while the screen is open: the box shows the new mode.
    Engine::iEngine::getInstance()->switchFullscreen();
    ProgramRoad::runSeconds(0.1f);
    EXPECT_FALSE(road.window().isFullscreen());
    EXPECT_FALSE(box->isChecked());
}

TEST_F(MenuScreens, ADesktopTooSmallForTheWindowChecksAndDisablesTheBox)
{
    startAtTheMenu();
    // The work area shrinks after the engine has started but before the options open, so the
    // screen has to look at the desktop as it is built.
    road.window().setWorkArea(platform::WindowRect{0, 0, 640, 480});
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    EXPECT_TRUE(options->getFullScreenBox()->isChecked());
    EXPECT_FALSE(options->getFullScreenBox()->isEnabled());
    // Starts as false so that a setting which was never stored fails the expectation below.
    bool fullscreen = false;
    Engine::iSettings::getInstance()->getBool(L"graphics", L"fullscreen", fullscreen);
    EXPECT_TRUE(fullscreen) << "stored for the next time the mode is applied";
}

struct ModeLimitCase
{
    const char* name;
    // The attribute in sys/constants.xml that the test turns from "0" to "1" before the engine
    // reads the file.
    const char* constant;
    // The mode in which both the window and the box must still be after the click and the
    // Alt+Enter.
    bool fullscreen_after_click;
};

class ModeLimits : public MenuScreens, public ::testing::WithParamInterface<ModeLimitCase>
{
};

// A program limited to one display mode gives the player no choice: the box shows the mode, disabled,
// and a click on it (or Alt+Enter) changes nothing.
TEST_P(ModeLimits, AProgramLimitedToOneModeDisablesTheBox)
{
    const ModeLimitCase& c = GetParam();
    std::string constants = test::readFile(road.dataFolder() / "sys/constants.xml");
    const std::string key = std::string(c.constant) + "=\"0\"";
    // If the constant were missing or already "1", find() would give npos and replace() would
    // throw, so the test cannot run with an unchanged program by mistake.
    constants.replace(constants.find(key), key.size(), std::string(c.constant) + "=\"1\"");
    test::writeFile(road.dataFolder() / "sys/constants.xml", constants);
    startAtTheMenu();
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    Engine::cCheckButton* box = options->getFullScreenBox();
    EXPECT_FALSE(box->isEnabled());
    cOptions* self = options;
    // A disabled box takes no click, so its callback is called directly with the opposite state.
    // This checks the handler itself and not just the disabled look.
    box->getCheckCallback()(box, !box->isChecked());
    Engine::iEngine::getInstance()->switchFullscreen();
    ProgramRoad::runSeconds(0.1f);
    EXPECT_EQ(road.window().isFullscreen(), c.fullscreen_after_click);
    EXPECT_EQ(self->getFullScreenBox()->isChecked(), c.fullscreen_after_click);
}

INSTANTIATE_TEST_SUITE_P(Game, ModeLimits,
                         ::testing::Values(ModeLimitCase{"only_windowed", "only_windowed", false},
                                           ModeLimitCase{"only_fullscreen", "only_fullscreen", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an audio device the sound service is disabled: the sliders take no input but show the
// volumes stored in the settings.
TEST_F(MenuScreens, WithoutSoundTheSlidersAreDisabledAndShowTheStoredVolumes)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv call that follows may invalidate the pointer from
    // getenv.
    const std::string previous = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    startAtTheMenu();
    // The variable has done its work once the engine has started, and it is put back at once so
    // that later tests in this process find the usual driver. An empty value is treated like an
    // unset one.
    if (previous.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    ASSERT_TRUE(Engine::iSoundManager::getInstance()->isDisabled());
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    EXPECT_FALSE(options->getSoundSlider()->isEnabled());
    EXPECT_FALSE(options->getMusicSlider()->isEnabled());
    // The shipped settings: music 70, sounds 80.
    EXPECT_EQ(options->getMusicSlider()->getValue(), 70.0f);
    EXPECT_EQ(options->getMusicBar()->getValue(), 70.0f);
    EXPECT_EQ(options->getSoundSlider()->getValue(), 80.0f);
    EXPECT_EQ(options->getSoundBar()->getValue(), 80.0f);
}

TEST_F(MenuScreens, OptionsOpenedOverAMenuThatWentAwayTouchNothing)
{
    cMainMenu* menu = startAtTheMenu();
    cMainMenu::onOptions(nullptr);
    cOptions* options = cOptions::getInstance();
    settleMenu(options);
    // The menu dies while the options still remember it as the view to return to. That reference
    // has to turn null, because the click on OK would otherwise show a deleted view.
    delete menu;
    EXPECT_EQ(options->getReturnView(), nullptr);
    road.click(options->getOkButton());
    settleMenu(options);
    EXPECT_EQ(cOptions::getInstance(), nullptr);
}

// ---- help

TEST_F(MenuScreens, HelpTurnsItsPagesAndOpensAgainOnTheFirst)
{
    startInTheGameMenu();
    cGameMenu::onHelp(nullptr);
    cHelp* help = cHelp::getInstance();
    ASSERT_NE(help, nullptr);
    settleMenu(help);
    ASSERT_EQ(help->getPageCount(), 3u);
    // Writes the state as one string, such as "010 prev next" for the second of three pages with
    // both turn buttons. A comparison then also fails when two pages are visible at once.
    auto shown = [help]
    {
        std::string pages;
        for (std::size_t i = 0; i < help->getPageCount(); ++i)
            pages += help->getPage(i)->isVisible() ? '1' : '0';
        return pages + (help->getPrevButton()->isVisible() ? " prev" : "") +
               (help->getNextButton()->isVisible() ? " next" : "");
    };
    EXPECT_EQ(shown(), "100 next");
    road.click(help->getNextButton());
    EXPECT_EQ(shown(), "010 prev next");
    road.click(help->getNextButton());
    EXPECT_EQ(shown(), "001 prev");
    road.click(help->getPrevButton());
    EXPECT_EQ(shown(), "010 prev next");
    // Help is closed on its second page on purpose. Opened again it must start at page 0, so the
    // place is not carried over.
    road.click(help->getOkButton());
    settleMenu(help);
    settleMenu(cGameMenu::getInstance());
    cGameMenu::onHelp(nullptr);
    settleMenu(cHelp::getInstance());
    EXPECT_EQ(cHelp::getInstance()->getCurrentPage(), 0);
}

struct PageCountCase
{
    const char* name;
    // The text that takes the place of the whole Pages element in the help layout; an empty string
    // removes the element.
    const char* pages;
    std::size_t count;
};

class HelpPages : public MenuScreens, public ::testing::WithParamInterface<PageCountCase>
{
};

TEST_P(HelpPages, FewerThanTwoPagesShowWhatThereIsAndNoTurnButton)
{
    std::string layout = test::readFile(road.dataFolder() / "UI/Help.xml");
    const std::size_t from = layout.find("  <Pages>");
    // The 8 is the length of "</Pages>", so the replaced range includes the closing tag.
    const std::size_t to = layout.find("</Pages>") + 8;
    layout.replace(from, to - from, GetParam().pages);
    test::writeFile(road.dataFolder() / "UI/Help.xml", layout);
    startInTheGameMenu();
    cGameMenu::onHelp(nullptr);
    cHelp* help = cHelp::getInstance();
    settleMenu(help);
    ASSERT_EQ(help->getPageCount(), GetParam().count);
    EXPECT_TRUE(help->getOkButton()->isVisible());
    EXPECT_FALSE(help->getNextButton()->isVisible());
    EXPECT_FALSE(help->getPrevButton()->isVisible());
    // With no pages there is nothing at index 0 to ask for.
    if (GetParam().count == 1)
    {
        EXPECT_TRUE(help->getPage(0)->isVisible());
    }
    // The turn buttons are hidden, so the methods are called directly. With no page or one page
    // both must leave the current page at 0 and not step to 1 or -1.
    help->nextPage();
    help->previousPage();
    EXPECT_EQ(help->getCurrentPage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Game, HelpPages,
    ::testing::Values(PageCountCase{"no_pages_element", "", 0}, PageCountCase{"empty_pages", "<Pages/>", 0},
                      PageCountCase{"one_page",
                                    "<Pages><Only><Texts><T Visible=\"1\" Enable=\"1\"><Text>Hello</Text></T>"
                                    "</Texts></Only></Pages>",
                                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- progress screens

TEST_F(MenuScreens, TheProgressScreensShowTheBarTheirOpenerMoves)
{
    start();
    auto* connecting = new cConnecting(nullptr);
    auto* logout = new cLogout(nullptr);
    // A second screen of the same kind must not be built while the first one lives. The
    // constructor throws a string literal, hence const char* as the expected type, and the first
    // instance stays in place.
    EXPECT_THROW(cConnecting second(nullptr), const char*);
    // The casts give both pointers their common base type, which the braced list needs to be a
    // list of one type.
    for (cProgressScreen* screen :
         {static_cast<cProgressScreen*>(connecting), static_cast<cProgressScreen*>(logout)})
    {
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(screen->getBar()->isVisible());
        EXPECT_EQ(screen->getBar()->getMaxValue(), 100.0f);
        screen->getBar()->setValue(40.0f);
        ProgramRoad::frame();
        EXPECT_EQ(screen->getBar()->getValue(), 40.0f) << "nothing moves the bar but its opener";
    }
    delete connecting;
    delete logout;
    // Deleting a screen must clear its instance pointer, or a later opener would find a screen
    // that no longer exists.
    EXPECT_EQ(cConnecting::getInstance(), nullptr);
    EXPECT_EQ(cLogout::getInstance(), nullptr);
}

// ---- exit question

TEST_F(MenuScreens, TheYesButtonShiesFromTheCursorAndTheBeesWatchTheButtons)
{
    startAtTheMenu();
    cMainMenu::onExit(nullptr);
    cYesNoExit* question = getExitQuestion();
    settleMenu(question);
    // The place where the button rests. The later positions are measured from it, as the button
    // itself moves.
    const Vector2 home = question->getHome();
    // One digit for each bee: "100" while neither button is hovered, "010" over No and "001" over
    // Yes. A single string also shows that the bees take turns and are not visible together.
    auto beeShown = [question]
    {
        std::string bees;
        for (int i = 0; i < 3; ++i)
            bees += question->getBee(i)->isVisible() ? '1' : '0';
        return bees;
    };
    EXPECT_EQ(beeShown(), "100");

    road.moveMouse(home + Vector2(0.0f, 200.0f));
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(question->getYesButton()->getPosition(), home) << "far from the cursor it rests";

    // 40 units below its centre, out of the button (it is 48 high): it heads for 15 units above home,
    // and settles where the push balances the growing distance (about 11 units up).
    road.moveMouse(home + Vector2(0.0f, 40.0f));
    // Read straight after the mouse move, while the button is on its way. It must have left home
    // upwards without reaching the 15 units yet, so a jump in one step would fail.
    const Vector2 first = question->getYesButton()->getPosition();
    EXPECT_FLOAT_EQ(first.x, home.x);
    EXPECT_LT(first.y, home.y);
    EXPECT_GT(first.y, home.y - 15.0f) << "at most 120 units a second";
    ProgramRoad::runSeconds(1.0f);
    // Moving up, the button increases its own distance from the cursor, here to about 40 + 10.9 =
    // 50.9 units, and so weakens the push. That is why it stops short of the 15 units it first
    // headed for.
    EXPECT_NEAR(question->getYesButton()->getPosition().y, home.y - 10.9f, 0.5f);

    road.moveMouse(question->getNoButton()->getPosition());
    EXPECT_EQ(beeShown(), "010");
    // Straight from No onto Yes in one move.
    road.moveMouse(question->getYesButton()->getPosition());
    EXPECT_EQ(beeShown(), "001");
    // The button need not be at home at this moment, so the place where the cursor caught it is
    // remembered. While hovered it must neither shy away nor drift back, or it could not be
    // clicked.
    const Vector2 hovered = question->getYesButton()->getPosition();
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(question->getYesButton()->getPosition(), hovered) << "still while hovered";
    road.moveMouse(home + Vector2(0.0f, 200.0f));
    EXPECT_EQ(beeShown(), "100");
    ProgramRoad::runSeconds(1.0f);
    EXPECT_EQ(question->getYesButton()->getPosition(), home) << "back home";
}

// The length of (3, 4) is 5, so asking for 10 doubles it to (6, 8). Asking for -5 then scales by
// -0.5 and turns it round to (-3, -4). A zero vector has no direction and must stay zero rather
// than become a division by zero.
TEST(ShyButtonVector, SetLengthScalesTurnsAndLeavesZero)
{
    Vector2 v(3.0f, 4.0f);
    setVector2Length(v, 10.0f);
    EXPECT_FLOAT_EQ(v.x, 6.0f);
    EXPECT_FLOAT_EQ(v.y, 8.0f);
    setVector2Length(v, -5.0f);
    EXPECT_FLOAT_EQ(v.x, -3.0f);
    EXPECT_FLOAT_EQ(v.y, -4.0f);
    Vector2 zero;
    setVector2Length(zero, 7.0f);
    EXPECT_EQ(zero, Vector2());
}

} // namespace
