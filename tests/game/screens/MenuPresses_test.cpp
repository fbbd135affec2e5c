// The screens before and around play pressed over the whole 800 x 600 screen as a hand presses: the main
// menu, the player windows, the options, the credits and the exit question; the in-game menu and the
// windows it opens; the windows that stand over the game while it waits (a new lesson, a new level).
// Every press is answered once (a window opened or closed, the game loaded, a setting changed, words
// next to the press), or lies on a place that only shows something, named here with its reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iSettings.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextBox.h"
#include "engine/ui/cViewRegistry.h"
#include "engine/ui/cYesNo.h"
#include "game/awards/cAwards.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/play/cWindowOpenings.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cCredits.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cGameNewProfile.h"
#include "game/screens/cGameSelectProfile.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/screens/cYesNoExit.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/ShowOnlyPlaces.h"

// Named apart: the other played tests keep helpers of the same names.
namespace menu_presses
{
namespace
{

using test::ProgramRoad;

// The grid's step over the whole screen.
constexpr float kScreenStep = 40.0f;

bool up(const Engine::cView* view)
{
    return view && view->isVisible() && !view->isFading();
}

// The screen stands still: nothing fades, no window comes or goes.
bool still()
{
    return !Engine::cViewRegistry::get().isAnythingFading() && test::readAnswerMarks().closing.empty();
}

bool fullScreen()
{
    bool full = false;
    if (Engine::iSettings* settings = Engine::iSettings::getInstance())
        settings->getBool(L"graphics", L"fullscreen", full);
    return full;
}

// The window as the sweep began, where its presses land: a press on the options' box switched it to
// the full screen.
void windowedAgain()
{
    if (fullScreen())
        Engine::iEngine::getInstance()->switchFullscreen();
    ProgramRoad::frame();
}

// The windows a press may open or close that are up now are exactly these, in a window.
bool onlyUp(std::vector<const Engine::cView*> windows)
{
    if (fullScreen())
        return false;
    std::vector<const Engine::cView*> shown = test::readAnswerMarks().windows;
    std::sort(shown.begin(), shown.end());
    std::sort(windows.begin(), windows.end());
    const auto fully_up = [](const Engine::cView* window)
    {
        const auto* fading = dynamic_cast<const Engine::cAlphaBack*>(window);
        return up(window) && (!fading || fading->isFullyShown());
    };
    return still() && shown == windows && std::all_of(windows.begin(), windows.end(), fully_up);
}

// The exit question's Yes ends the program, and the sweep would end with it: here it only closes the
// question, as No does, which is an answer the sweep sees.
void closeInsteadOfQuitting(cYesNoExit* question)
{
    if (Engine::cView::exists(question))
        question->fadeOutAndDestroy();
}

// ---- places that only show something ----

// The points where no control stands while a screen around play is up and no game runs: the picture
// behind the menu and the panels, titles and texts of its screens.
bool onAMenusPicture(const Vector2& point)
{
    return !cGame::getInstance() && !test::topControlAt(point);
}

std::vector<test::sShowOnly> placesThatOnlyShowAroundPlay()
{
    // The game's own places, while there is a game to show them.
    std::vector<test::sShowOnly> places = test::placesThatOnlyShow();
    for (test::sShowOnly& place : places)
        place.covers = [covers = place.covers](const Vector2& point)
        { return cGame::getInstance() && cGameView::getInstance() && covers(point); };
    places.push_back({"a menu's picture",
                      "the picture behind the menus, their panels, titles and texts: they show where the player is",
                      &onAMenusPicture});
    return places;
}

class MenuPresses : public test::ShippedGameTest<>
{
protected:
    // The engine and the player Anna with a save, at the main menu.
    void startAtTheMainMenu()
    {
        Engine::createEngine(&road.params());
        new Engine::cProfile(L"Anna");
        sGameState::instance()->reset(true);
        saveGame();
        openMainMenu();
        ProgramRoad::runUntil(still, 5.0f);
        road.moveMouse(test::kRest);
    }

    // The main menu up and taking input, with nothing opened from it and no game.
    static void backToTheMainMenu()
    {
        windowedAgain();
        if (cGame::getInstance())
        {
            closeGameLater();
            ProgramRoad::frame();
        }
        closeExitQuestion();
        closeLeaveQuestion();
        delete cLogLoad::getInstance();
        delete cOptions::getInstance();
        delete cCredits::getInstance();
        delete cAwards::getInstance();
        delete cHelp::getInstance();
        delete Engine::cSelectProfile::getInstance();
        delete Engine::cNewProfile::getInstance();
        delete cGameMenu::getInstance();
        if (!cMainMenu::getInstance())
            openMainMenu();
        cMainMenu* menu = cMainMenu::getInstance();
        menu->show();
        menu->enable();
        ProgramRoad::runUntil(still, 5.0f);
    }

    // A game of the first level running on the farm, nothing over it.
    static void backToThePlainGame()
    {
        if (!cGame::getInstance() || cLogLoad::getInstance())
        {
            backToTheMainMenu();
            cMainMenu::onStart(cMainMenu::getInstance()->getStartButton());
            ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && !cLogLoad::getInstance(); }));
        }
        windowedAgain();
        closeLeaveQuestion();
        delete cOptions::getInstance();
        delete cAwards::getInstance();
        delete cHelp::getInstance();
        for (cLevelInfoBase* window : {static_cast<cLevelInfoBase*>(cLevelInfo::getInstance()),
                                       static_cast<cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance())})
            if (window && window->isVisible())
                window->fadeOut();
        cGameMenu::onContinue(nullptr);
        ASSERT_TRUE(ProgramRoad::runUntil([] { return still() && !cGame::getInstance()->isPaused(); }, 5.0f));
    }

    // Presses over the whole screen; before each press the state is brought back when the press before
    // left it: `is_up` tells, `bring_back` brings it from the main menu or the plain game.
    test::sSweep sweepScreen(const std::function<bool()>& is_up, const std::function<void()>& bring_back)
    {
        const auto arrange = [&](unsigned)
        {
            if (is_up())
                return;
            bring_back();
            EXPECT_TRUE(ProgramRoad::runUntil([&] { return is_up(); }, 10.0f)) << "the state came back";
        };
        arrange(test::kNoAnswer);
        return test::sweepPresses(road, test::gridPoints(kScreenStep, 0.0f, 0.0f, 800.0f, 600.0f), arrange,
                                  test::eSweepWhere::Everywhere, placesThatOnlyShowAroundPlay());
    }
};

// ---- before play ----

TEST_F(MenuPresses, OnTheMainMenu)
{
    startAtTheMainMenu();
    EXPECT_TRUE(test::everyPressAnsweredOnce(
        sweepScreen([] { return onlyUp({cMainMenu::getInstance()}) && cMainMenu::getInstance()->isEnabled(); },
                    &backToTheMainMenu)));
}

TEST_F(MenuPresses, OnTheNewPlayerWindowWithNoName)
{
    startAtTheMainMenu();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        []
        {
            const Engine::cNewProfile* window = Engine::cNewProfile::getInstance();
            return onlyUp({window}) && window->isNameEmpty();
        },
        []
        {
            backToTheMainMenu();
            delete cMainMenu::getInstance();
            openFirstProfileDialog();
        })));
}

TEST_F(MenuPresses, OnTheChangePlayerWindow)
{
    startAtTheMainMenu();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        []
        {
            const Engine::cSelectProfile* window = Engine::cSelectProfile::getInstance();
            return onlyUp({window}) && window->getName().empty();
        },
        []
        {
            backToTheMainMenu();
            cMainMenu::onChangeUser(nullptr);
        })));
}

// The main menu's dialogs, each opened by its button.
struct sMenuDialog
{
    const char* name;
    void (*open)(Engine::cButtonPrototype*);
    const Engine::cView* (*window)();
};

class MenuDialogPresses : public MenuPresses, public ::testing::WithParamInterface<sMenuDialog>
{
};

TEST_P(MenuDialogPresses, OnTheWholeScreen)
{
    startAtTheMainMenu();
    const sMenuDialog& dialog = GetParam();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        [&]
        {
            if (cYesNoExit* question = getExitQuestion())
                question->setYesCallback(&closeInsteadOfQuitting);
            return onlyUp({dialog.window()});
        },
        [&]
        {
            backToTheMainMenu();
            dialog.open(nullptr);
        })));
}

const sMenuDialog kMenuDialogs[] = {
    {"Options", &cMainMenu::onOptions, [] { return static_cast<const Engine::cView*>(cOptions::getInstance()); }},
    {"Credits", &cMainMenu::onCredits, [] { return static_cast<const Engine::cView*>(cCredits::getInstance()); }},
    {"ExitQuestion", &cMainMenu::onExit, [] { return static_cast<const Engine::cView*>(getExitQuestion()); }},
};

INSTANTIATE_TEST_SUITE_P(FromTheMainMenu, MenuDialogPresses, ::testing::ValuesIn(kMenuDialogs),
                         [](const ::testing::TestParamInfo<sMenuDialog>& info) { return info.param.name; });

// ---- around play ----

// The in-game menu and the windows it opens, each opened by its button.
struct sGameMenuWindow
{
    const char* name;
    // Null for the menu itself.
    void (*open)(Engine::cButtonPrototype*);
    const Engine::cView* (*window)();
};

class GameMenuPresses : public MenuPresses, public ::testing::WithParamInterface<sGameMenuWindow>
{
};

TEST_P(GameMenuPresses, OnTheWholeScreen)
{
    test::startFirstLevelGame(road);
    const sGameMenuWindow& row = GetParam();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        [&] { return cGame::getInstance() && cGame::getInstance()->isPaused() && onlyUp({row.window()}); },
        [&]
        {
            backToThePlainGame();
            ProgramRoad::openGameMenu();
            if (row.open)
                row.open(nullptr);
        })));
}

const sGameMenuWindow kGameMenuWindows[] = {
    {"TheMenu", nullptr, [] { return static_cast<const Engine::cView*>(cGameMenu::getInstance()); }},
    {"Options", &cGameMenu::onOptions, [] { return static_cast<const Engine::cView*>(cOptions::getInstance()); }},
    {"Help", &cGameMenu::onHelp, [] { return static_cast<const Engine::cView*>(cHelp::getInstance()); }},
    {"LeaveQuestion", &cGameMenu::onMainMenu, [] { return static_cast<const Engine::cView*>(getLeaveQuestion()); }},
};

INSTANTIATE_TEST_SUITE_P(InTheGame, GameMenuPresses, ::testing::ValuesIn(kGameMenuWindows),
                         [](const ::testing::TestParamInfo<sGameMenuWindow>& info) { return info.param.name; });

// The windows that stand over the waiting game until their OK.
struct sWaitingWindow
{
    const char* name;
    cLevelInfoBase* (*window)();
};

class WaitingWindowPresses : public MenuPresses, public ::testing::WithParamInterface<sWaitingWindow>
{
};

TEST_P(WaitingWindowPresses, OnTheWholeScreen)
{
    test::startFirstLevelGame(road);
    const sWaitingWindow& row = GetParam();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        [&] { return onlyUp({row.window()}); },
        [&]
        {
            backToThePlainGame();
            cWindowOpenings::openOverPlay(*row.window());
        })));
}

const sWaitingWindow kWaitingWindows[] = {
    {"NewLesson", [] { return static_cast<cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance()); }},
    {"NewLevel", [] { return static_cast<cLevelInfoBase*>(cLevelInfo::getInstance()); }},
};

INSTANTIATE_TEST_SUITE_P(OverTheGame, WaitingWindowPresses, ::testing::ValuesIn(kWaitingWindows),
                         [](const ::testing::TestParamInfo<sWaitingWindow>& info) { return info.param.name; });

} // namespace
} // namespace menu_presses
