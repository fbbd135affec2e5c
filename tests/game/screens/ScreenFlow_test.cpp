// The screens between the splash and the game, played the way a player takes them: the shipped data
// folder, a temporary user folder, scripted clicks, typing and keys on the recording device and the fake
// clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Program.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cScrollBox.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cYesNo.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/screens/cPreload.h"
#include "game/screens/cYesNoExit.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"
#include "tests/support/KeyCodes.h"

namespace
{

namespace fs = std::filesystem;
using test::ProgramRoad;

using test::kEnter;

// A user file as plain text (the program writes UTF-16).
std::string readUserText(const ProgramRoad& road, const std::string& name)
{
    // In UTF-16 a plain letter such as M is its own byte plus a zero byte, so dropping the zeros
    // leaves text that find() can search. This holds for ASCII, which is what the tests look for;
    // other characters may come out garbled.
    std::string text = test::readFile(road.userFolder() / "farm-game" / name);
    std::erase(text, '\0');
    return text;
}

// The program's road from its start, over the shipped data folder.
class MenuRoad : public ::testing::Test
{
protected:
    // Prepares the folders but does not start the program: each test does that itself, directly or
    // through createPlayer.
    void SetUp() override
    {
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        cPreload::setKeyToggle(true);
        road.copyShippedData();
    }
    // The test that reads the settings has already called shutdown() by this point, so it has to
    // stand a second call.
    void TearDown() override { shutdown(); }

    // The first run: the new-player dialog, a name and Enter, then the main menu.
    cMainMenu* createPlayer(const std::wstring& name)
    {
        startProgram(road.params());
        return ProgramRoad::createFirstPlayer(name);
    }

    // Drags the slider's knob to the value (the track runs from Min at its left end to Max at its right).
    void dragSlider(Engine::cScrollBox* slider, float value)
    {
        // A position is the middle of an element, so the left end of the track is half its width
        // back. The value's share of the range is then laid along the width: on a track from 0 to
        // 100, 200 wide and centred at 400, the value 30 gives 300 + 200 * 0.3 = 360. Max must be
        // greater than Min.
        const Vector2 knob = slider->getSlider()->getPosition();
        const float left = slider->getPosition().x - slider->getSize().x / 2;
        const float x =
            left + slider->getSize().x * (value - slider->getMin()) / (slider->getMax() - slider->getMin());
        // The mouse has to be on the knob before the button goes down, or the drag would not take
        // hold of it. Only x changes on the way.
        road.moveMouse(knob);
        road.pressMouse();
        road.moveMouse(Vector2(x, knob.y));
        road.releaseMouse();
    }

    ProgramRoad road;
};

// Checks the order of the screens: splash, loading screen, new-player dialog, menu. The menu must
// not exist while the dialog is up, and the name typed there has to reach the menu, the current
// profile and a save on disk.
TEST_F(MenuRoad, TheFirstRunAsksForAPlayerOverTheFixedBackgroundThenShowsTheMenu)
{
    startProgram(road.params());
    ProgramRoad::skipSplash();
    ASSERT_NE(cLogLoad::getInstance(), nullptr) << "the splash hands over to the loading screen";
    EXPECT_NE(cLogLoad::getMusicChannel(), nullptr) << "the menu music plays";

    ASSERT_NE(ProgramRoad::waitForScreen<Engine::cNewProfile>(), nullptr);
    EXPECT_EQ(cLogLoad::getInstance(), nullptr) << "the loading screen closed itself";
    EXPECT_NE(getFixedBack(), nullptr);
    EXPECT_EQ(cMainMenu::getInstance(), nullptr);

    ProgramRoad::type(L"Anna");
    ProgramRoad::pressKey(kEnter);
    ProgramRoad::frame();
    cMainMenu* menu = ProgramRoad::waitForScreen<cMainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getUserName()->getText(), L"Anna");
    EXPECT_TRUE(menu->isEnabled());
    ASSERT_NE(Engine::cProfile::getInstance(), nullptr);
    EXPECT_EQ(Engine::cProfile::getInstance()->getName(), L"Anna");
    EXPECT_TRUE(fs::exists(road.userFolder() / "farm-game/profiles/00000001.save"))
        << "the new player's game";
}

// One long session, because each part relies on the one before: the volume set in the paused game
// has to survive the return to the menu and the exit, and is looked for in the settings file at
// the end.
TEST_F(MenuRoad, APlayerPlaysLowersTheMusicGoesBackToTheMenuAndLeaves)
{
    cMainMenu* menu = createPlayer(L"Anna");
    ASSERT_NE(menu, nullptr);

    ASSERT_TRUE(road.startGame());
    EXPECT_EQ(cMainMenu::getInstance(), nullptr) << "Start closed the menu";
    EXPECT_EQ(getFixedBack(), nullptr) << "and the fixed background with it";

    cGameMenu* game_menu = ProgramRoad::openGameMenu();
    ASSERT_NE(game_menu, nullptr);
    EXPECT_TRUE(cGame::getInstance()->isPaused());
    road.click(game_menu->getButton(cGameMenu::Options));
    cOptions* options = ProgramRoad::waitForScreen<cOptions>();
    ASSERT_NE(options, nullptr);
    dragSlider(options->getMusicSlider(), 30.0f);
    EXPECT_NEAR(options->getMusicSlider()->getValue(), 30.0f, 1.0f);
    // The drag lands within 1 of the value asked for, so the volume really set is kept and
    // searched for in the file later, instead of a fixed 30.
    const int music = Engine::iSoundManager::getInstance()->getMusicVolume();
    EXPECT_NEAR(music, 30, 1);
    road.click(options->getOkButton());
    // Compared by address: it has to be the same menu object, since game_menu is used again below.
    ASSERT_EQ(ProgramRoad::waitForScreen<cGameMenu>(), game_menu) << "OK brings the in-game menu back";
    EXPECT_TRUE(cGame::getInstance()->isPaused()) << "the options keep the game paused";

    road.click(game_menu->getButton(cGameMenu::MainMenu));
    ProgramRoad::frame();
    ProgramRoad::pressKey(kEnter); // the question's Yes
    ProgramRoad::frame();
    EXPECT_EQ(cGame::getInstance(), nullptr) << "the game ends with the frame of the answer";
    EXPECT_EQ(cGameMenu::getInstance(), nullptr) << "the in-game menu went with the game's HUD";
    // Start closed the first menu, so the old pointer is replaced by that of the new one before it
    // is used.
    menu = ProgramRoad::waitForScreen<cMainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getUserName()->getText(), L"Anna");

    ASSERT_TRUE(road.clickElement("UI/MainMenu.xml", "ExitButton"));
    EXPECT_FALSE(menu->isEnabled()) << "the menu takes no input while the question is up";
    // Waits for an element of the question to be there, since its Yes button cannot be clicked
    // before that.
    ASSERT_TRUE(
        ProgramRoad::runUntil([&] { return road.findElement("UI/YesNoExit.xml", "Bee0") != nullptr; }));
    ASSERT_TRUE(road.clickElement("UI/YesNoExit.xml", "YesButton"));

    platform::WindowMessage message;
    bool quit = false;
    // Empties the whole queue: Quit counts wherever it stands among the messages, and later ones
    // do not clear the flag.
    while (road.window().pollMessage(message))
        quit = quit || message.kind == platform::MessageKind::Quit;
    EXPECT_TRUE(quit) << "Yes closes the window";
    // Called here and not left to TearDown, so that the files read below are in their final state.
    shutdown();

    const std::string settings = readUserText(road, "sys/settings.xml");
    // With a volume of 30 this looks for Music="30".
    EXPECT_NE(settings.find("Music=\"" + std::to_string(music) + "\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("fullscreen="), std::string::npos) << settings;
    EXPECT_TRUE(fs::exists(road.userFolder() / "farm-game/profiles/00000001.save"));
}

} // namespace
