// The screens before and around play pressed over the whole 800 x 600 screen as a hand presses: the main
// menu, the player windows, the options, the credits and the exit question; the in-game menu and the
// windows it opens; the windows that stand over the game while it waits (a new lesson, a new level).
// Every press is answered once (a window opened or closed, the game loaded, a setting changed, words
// next to the press), or lies on a place that only shows something, named here with its reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iSettings.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cListBox.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextBox.h"
#include "engine/ui/cViewRegistry.h"
#include "engine/ui/cYesNo.h"
#include "game/awards/cAwards.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelStatus.h"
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
#include "game/effects/RefusalWords.h"
#include "tests/support/KeyCodes.h"
#include "tests/support/RisingWords.h"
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

// These windows are up, and no other window a press may open or close; in a window, not the full screen.
bool onlyUp(const std::vector<const Engine::cView*>& windows)
{
    if (fullScreen())
        return false;
    const std::vector<const Engine::cView*> shown = test::readAnswerMarks().windows;
    const auto fully_up = [](const Engine::cView* window)
    {
        const auto* fading = dynamic_cast<const Engine::cAlphaBack*>(window);
        return up(window) && (!fading || fading->isFullyShown());
    };
    const auto among_them = [&](const Engine::cView* window)
    { return std::find(windows.begin(), windows.end(), window) != windows.end(); };
    return still() && std::all_of(shown.begin(), shown.end(), among_them) &&
           std::all_of(windows.begin(), windows.end(), fully_up);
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

// The awards screen, over the whole screen (the game stands still beneath it), beside its Back.
bool onTheAwardsBoard(const Vector2& point)
{
    cAwards* awards = cAwards::getInstance();
    return awards && awards->isVisible() && awards->isEnabled() && !awards->getReturnButton()->hitTest(point);
}

// A dialog on its way out, as the player asked, the menu fading in beneath it: its buttons take no more
// presses, and nothing beneath them at the point would.
bool onADialogOnItsWayOut(const Vector2& point)
{
    const Engine::cButtonPrototype* top = test::topControlAt(point);
    const Engine::cView* window = top;
    while (window && window->getParent())
        window = window->getParent();
    const bool leaving = window && (window->getFadeState() == Engine::cView::FadeOutDestroy ||
                                    window->getFadeState() == Engine::cView::FadeOutHide);
    const std::vector<Engine::cButtonPrototype*> there = test::controlsAt(point);
    return leaving && std::none_of(there.begin(), there.end(),
                                   [](const Engine::cButtonPrototype* control) { return control->isEnabled(); });
}

std::vector<test::sShowOnly> placesThatOnlyShowAroundPlay()
{
    // The game's own places, while there is a game to show them.
    std::vector<test::sShowOnly> places = test::placesThatOnlyShow();
    for (test::sShowOnly& place : places)
        place.covers = [covers = place.covers](const Vector2& point)
        { return cGame::getInstance() && cGameView::getInstance() && covers(point); };
    places.insert(places.begin(), {"the awards screen",
                                   "its board and its medals, each telling what its award asks while the cursor "
                                   "rests on it: Back answers",
                                   &onTheAwardsBoard});
    places.push_back({"a dialog on its way out", "it goes as the player asked: the menu comes in beneath it",
                      &onADialogOnItsWayOut});
    places.push_back({"a menu's picture",
                      "the picture behind the menus, their panels, titles and texts: they show where the player is",
                      &onAMenusPicture});
    return places;
}

// The question before a player is deleted (the change-player window's own, held by nobody): deleted, so
// that no dialog outlives the sweep.
void closeDeleteQuestions()
{
    std::vector<Engine::cYesNo*> questions;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* question = dynamic_cast<Engine::cYesNo*>(view); question && question != getLeaveQuestion())
            questions.push_back(question);
    for (Engine::cYesNo* question : questions)
        delete question;
}

class MenuPresses : public test::ShippedGameTest<>
{
protected:
    void TearDown() override
    {
        closeDeleteQuestions();
        test::ShippedGameTest<>::TearDown();
    }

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
        closeDeleteQuestions();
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
                                       static_cast<cLevelInfoBase*>(cLevelInfoTutorialLesson::getInstance()),
                                       static_cast<cLevelInfoBase*>(cLevelStatus::getInstance())})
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

// The change-player window with a player chosen from its list: OK and Delete offered.
TEST_F(MenuPresses, OnTheChangePlayerWindowWithAPlayerChosen)
{
    startAtTheMainMenu();
    EXPECT_TRUE(test::everyPressAnsweredOnce(sweepScreen(
        []
        {
            const Engine::cSelectProfile* window = Engine::cSelectProfile::getInstance();
            return onlyUp({window}) && window->getName() == L"Anna" && window->getSelectedRow() == 0;
        },
        [this]
        {
            backToTheMainMenu();
            cMainMenu::onChangeUser(nullptr);
            ProgramRoad::runUntil(still, 5.0f);
            road.handClickAt(Engine::cSelectProfile::getInstance()->getList()->getRow(0)->getPosition());
        })));
}

// The main menu's dialogs, each opened by its button.
struct sMenuDialog
{
    const char* name;
    void (*open)(Engine::cButtonPrototype*);
    const Engine::cView* (*window)();
};

void PrintTo(const sMenuDialog& row, std::ostream* out)
{
    *out << row.name;
}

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
    {"Awards", &cMainMenu::onAwards, [] { return static_cast<const Engine::cView*>(cAwards::getInstance()); }},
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

void PrintTo(const sGameMenuWindow& row, std::ostream* out)
{
    *out << row.name;
}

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
    {"Awards", &cGameMenu::onAwards, [] { return static_cast<const Engine::cView*>(cAwards::getInstance()); }},
};

INSTANTIATE_TEST_SUITE_P(InTheGame, GameMenuPresses, ::testing::ValuesIn(kGameMenuWindows),
                         [](const ::testing::TestParamInfo<sGameMenuWindow>& info) { return info.param.name; });

// The windows that stand over the waiting game until their OK.
struct sWaitingWindow
{
    const char* name;
    cLevelInfoBase* (*window)();
};

void PrintTo(const sWaitingWindow& row, std::ostream* out)
{
    *out << row.name;
}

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
    {"LevelStatus", [] { return static_cast<cLevelInfoBase*>(cLevelStatus::getInstance()); }},
};

INSTANTIATE_TEST_SUITE_P(OverTheGame, WaitingWindowPresses, ::testing::ValuesIn(kWaitingWindows),
                         [](const ::testing::TestParamInfo<sWaitingWindow>& info) { return info.param.name; });

// ---- the sweep fails on planted faults ----

// A plain button on the main menu with no look and no tip, its press thrown away: the sweep presses it
// all the same, and fails on it alone.
TEST_F(MenuPresses, TheSweepFailsOnAPlainButtonPlantedSilentOnTheMainMenu)
{
    startAtTheMainMenu();
    Engine::cAnimButton* plain = nullptr;
    const auto menu_with_the_button = [&]
    {
        if (!onlyUp({cMainMenu::getInstance()}) || !cMainMenu::getInstance()->isEnabled())
            return false;
        if (!plain || !Engine::cView::exists(plain) || plain->getParent() != cMainMenu::getInstance())
        {
            plain = new Engine::cAnimButton(cMainMenu::getInstance());
            plain->setSize(Vector2(80.0f, 80.0f));
            plain->setPosition(Vector2(700.0f, 500.0f));
            plain->setDeep(5000.0f);
            plain->show();
            plain->enable();
        }
        return true;
    };
    const test::sSweep presses = sweepScreen(menu_with_the_button, &backToTheMainMenu);
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_FALSE(presses.unanswered.empty());
    for (const test::sUnanswered& press : presses.unanswered)
    {
        EXPECT_TRUE(Engine::cView::exists(plain) && plain->hitTest(press.point)) << test::describe(press);
        EXPECT_EQ(press.outcome.answers, test::kNoAnswer);
    }
}

// The options' OK planted to open the credits as well as to close the options: answered twice.
TEST_F(MenuPresses, TheSweepFailsOnAnOkPlantedToAnswerTwice)
{
    startAtTheMainMenu();
    const auto options_up = []
    {
        if (!onlyUp({cOptions::getInstance()}))
            return false;
        cOptions::getInstance()->getOkButton()->setClickCallback(
            [](Engine::cButtonPrototype*)
            {
                showRefusalWords(getFixedBack(), L"Planted", cOptions::getInstance()->getOkButton()->getPosition());
                cOptions::getInstance()->fadeOutAndDestroy();
            });
        return true;
    };
    const test::sSweep presses = sweepScreen(options_up,
                                             []
                                             {
                                                 backToTheMainMenu();
                                                 cMainMenu::onOptions(nullptr);
                                             });
    EXPECT_FALSE(test::everyPressAnsweredOnce(presses));
    ASSERT_FALSE(presses.unanswered.empty());
    for (const test::sUnanswered& press : presses.unanswered)
        EXPECT_EQ(press.outcome.answers & ~unsigned(test::kChange), unsigned(test::kWindow | test::kWords))
            << test::describe(press);
}

// ---- the presses that said nothing ----

// A player window without a name: its OK, greyed, pressed by hand or confirmed by Enter, says over OK
// what comes first, and the window stays for the name with no player made.
struct sNamelessOk
{
    const char* name;
    bool change_player;
    bool by_enter;
    const wchar_t* words;
};

void PrintTo(const sNamelessOk& row, std::ostream* out)
{
    *out << row.name;
}

class NamelessOk : public MenuPresses, public ::testing::WithParamInterface<sNamelessOk>
{
};

TEST_P(NamelessOk, SaysWhatComesFirstOverIt)
{
    const sNamelessOk& row = GetParam();
    startAtTheMainMenu();
    if (row.change_player)
        cMainMenu::onChangeUser(nullptr);
    else
    {
        delete cMainMenu::getInstance();
        openFirstProfileDialog();
    }
    Engine::cView* window = row.change_player ? static_cast<Engine::cView*>(Engine::cSelectProfile::getInstance())
                                              : static_cast<Engine::cView*>(Engine::cNewProfile::getInstance());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return onlyUp({window}); }, 5.0f));
    Engine::cTextAnimButton* ok = row.change_player ? Engine::cSelectProfile::getInstance()->getOkButton()
                                                    : Engine::cNewProfile::getInstance()->getOkButton();
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(ok->isGreyed()) << "it looks as it is: nothing to confirm yet";

    const Vector2 at = ok->getPosition();
    const RectF pressed = test::pressedArea(at);
    test::sPressOutcome outcome;
    if (row.by_enter)
    {
        road.moveMouse(at);
        ProgramRoad::pressKey(test::kEnter);
        ProgramRoad::frame();
        outcome.words = test::risingWordsOn(*window);
        outcome.answers = outcome.words.empty() ? test::kNoAnswer : test::kWords;
    }
    else
        outcome = test::pressAndWatch(road, at);
    EXPECT_TRUE(outcome.answeredOnce()) << outcome.describe();
    EXPECT_EQ(outcome.words, row.words);
    EXPECT_EQ(test::risingWordsOn(*window), row.words) << "the words stand over the window";
    if (!row.by_enter)
    {
        EXPECT_TRUE(test::wordsNextToPress(outcome, at, pressed));
    }
    ProgramRoad::runSeconds(1.0f);
    EXPECT_TRUE(up(window)) << "the window waits for the name";
    EXPECT_EQ(Engine::cProfile::getInstance()->getName(), L"Anna") << "no player made";
}

const sNamelessOk kNamelessOks[] = {
    {"NewPlayerPressed", false, false, cGameNewProfile::kNameNeeded},
    {"NewPlayerByEnter", false, true, cGameNewProfile::kNameNeeded},
    {"ChangePlayerPressed", true, false, cGameSelectProfile::kNameNeeded},
    {"ChangePlayerByEnter", true, true, cGameSelectProfile::kNameNeeded},
};

INSTANTIATE_TEST_SUITE_P(PlayerWindows, NamelessOk, ::testing::ValuesIn(kNamelessOks),
                         [](const ::testing::TestParamInfo<sNamelessOk>& info) { return info.param.name; });

// A press beside the window that stands over the waiting game, on its body or on the game around it,
// says where it was made what moves on; the window stays and the game waits.
struct sBesideAWindow
{
    const char* name;
    // Opens the window over the plain game.
    void (*open)();
    const Engine::cView* (*window)();
    Vector2 at;
    const wchar_t* words;
};

void PrintTo(const sBesideAWindow& row, std::ostream* out)
{
    *out << row.name;
}

class BesideAWindow : public MenuPresses, public ::testing::WithParamInterface<sBesideAWindow>
{
};

TEST_P(BesideAWindow, SaysWhatMovesOnWhereItWasMade)
{
    const sBesideAWindow& row = GetParam();
    test::startFirstLevelGame(road);
    row.open();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return onlyUp({row.window()}); }, 10.0f));
    const RectF pressed = test::pressedArea(row.at);
    const test::sPressOutcome outcome = test::pressAndWatch(road, row.at);
    EXPECT_TRUE(outcome.answeredOnce()) << outcome.describe();
    EXPECT_EQ(outcome.words, row.words) << outcome.describe();
    EXPECT_TRUE(test::wordsNextToPress(outcome, row.at, pressed));
    EXPECT_TRUE(up(row.window())) << "the window stays";
    EXPECT_TRUE(cGame::getInstance()->isPaused()) << "the game waits";
}

void openTheNewLesson()
{
    cWindowOpenings::openOverPlay(*cLevelInfoTutorialLesson::getInstance());
}

void openTheGameMenu()
{
    ProgramRoad::openGameMenu();
}

const Engine::cView* theNewLesson()
{
    return cLevelInfoTutorialLesson::getInstance();
}

const Engine::cView* theGameMenu()
{
    return cGameMenu::getInstance();
}

const sBesideAWindow kBesideWindows[] = {
    // The lesson's words and its tutor.
    {"TheNewLessonsText", &openTheNewLesson, &theNewLesson, {470.0f, 220.0f}, cWindowOpenings::kClickOkToGoOn},
    {"TheNewLessonsTutor", &openTheNewLesson, &theNewLesson, {250.0f, 225.0f}, cWindowOpenings::kClickOkToGoOn},
    // A plot of the farm beside it.
    {"TheFarmBesideTheNewLesson", &openTheNewLesson, &theNewLesson, {700.0f, 180.0f},
     cWindowOpenings::kClickOkToGoOn},
    {"TheInGameMenusPanel", &openTheGameMenu, &theGameMenu, {400.0f, 130.0f}, cWindowOpenings::kPausedClickContinue},
    {"TheFarmBesideTheInGameMenu", &openTheGameMenu, &theGameMenu, {700.0f, 180.0f},
     cWindowOpenings::kPausedClickContinue},
};

INSTANTIATE_TEST_SUITE_P(OverTheGame, BesideAWindow, ::testing::ValuesIn(kBesideWindows),
                         [](const ::testing::TestParamInfo<sBesideAWindow>& info) { return info.param.name; });

// The main menu fading in (back from a dialog, or after the first player's name) takes Start pressed by
// hand at any frame of its fade: the game loads.
struct sMenuComingBack
{
    const char* name;
    // Opens a dialog from the menu and answers it, so that the menu comes back fading in.
    void (*leave_and_return)(ProgramRoad& road);
};

void PrintTo(const sMenuComingBack& row, std::ostream* out)
{
    *out << row.name;
}

class StartWhileTheMenuFadesIn : public MenuPresses, public ::testing::WithParamInterface<sMenuComingBack>
{
};

TEST_P(StartWhileTheMenuFadesIn, LoadsTheGame)
{
    startAtTheMainMenu();
    int pressed = 0;
    for (int frames_in = 0;; ++frames_in, ++pressed)
    {
        SCOPED_TRACE("pressed " + std::to_string(frames_in) + " frames into the fade");
        backToTheMainMenu();
        GetParam().leave_and_return(road);
        cMainMenu* menu = cMainMenu::getInstance();
        ASSERT_NE(menu, nullptr);
        for (int frame = 0; frame < frames_in; ++frame)
            ProgramRoad::frame();
        if (!menu->isFading())
            break;
        road.handClickAt(menu->getStartButton()->getPosition());
        EXPECT_NE(cLogLoad::getInstance(), nullptr) << "the game loads";
        ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && !cLogLoad::getInstance(); }));
    }
    EXPECT_GT(pressed, 3) << "the fade lasts several frames, each pressed";
}

// The dialog's own button pressed by hand once it is up.
void answerWith(ProgramRoad& road, void (*open)(Engine::cButtonPrototype*), Engine::cControl* (*button)())
{
    open(nullptr);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return button() && still(); }, 5.0f));
    road.handClickAt(button()->getPosition());
}

const sMenuComingBack kMenusComingBack[] = {
    {"FromTheOptions",
     [](ProgramRoad& road)
     { answerWith(road, &cMainMenu::onOptions, []() -> Engine::cControl* { return cOptions::getInstance()->getOkButton(); }); }},
    {"FromTheCredits",
     [](ProgramRoad& road)
     {
         answerWith(road, &cMainMenu::onCredits,
                    []() -> Engine::cControl* { return cCredits::getInstance()->getReturnButton(); });
     }},
    {"FromTheExitQuestion",
     [](ProgramRoad& road)
     { answerWith(road, &cMainMenu::onExit, []() -> Engine::cControl* { return getExitQuestion()->getNoButton(); }); }},
    {"FromTheChangePlayerWindow",
     [](ProgramRoad& road)
     {
         answerWith(road, &cMainMenu::onChangeUser,
                    []() -> Engine::cControl* { return Engine::cSelectProfile::getInstance()->getExitButton(); });
     }},
    {"FromTheAwards",
     [](ProgramRoad& road)
     { answerWith(road, &cMainMenu::onAwards, []() -> Engine::cControl* { return cAwards::getInstance()->getReturnButton(); }); }},
};

INSTANTIATE_TEST_SUITE_P(BackFromEachDialog, StartWhileTheMenuFadesIn, ::testing::ValuesIn(kMenusComingBack),
                         [](const ::testing::TestParamInfo<sMenuComingBack>& info) { return info.param.name; });

// Every press over the whole screen as the main menu fades in, back from a dialog: each of its buttons
// does what it says, while the dialog that went still fades out.
class WhileTheMenuFadesIn : public MenuPresses, public ::testing::WithParamInterface<sMenuComingBack>
{
};

TEST_P(WhileTheMenuFadesIn, EveryPressIsAnsweredOnce)
{
    startAtTheMainMenu();
    const auto fading_in = []
    {
        const cMainMenu* menu = cMainMenu::getInstance();
        return menu && menu->isVisible() && menu->getFadeState() == Engine::cView::FadeIn &&
               menu->getViewAlpha() < 0.5f;
    };
    const test::sSweep presses = test::sweepPresses(
        road, test::gridPoints(kScreenStep, 0.0f, 0.0f, 800.0f, 600.0f),
        [&](unsigned)
        {
            if (fading_in())
                return;
            backToTheMainMenu();
            GetParam().leave_and_return(road);
            ASSERT_TRUE(fading_in());
        },
        test::eSweepWhere::Everywhere, placesThatOnlyShowAroundPlay());
    EXPECT_TRUE(test::everyPressAnsweredOnce(presses));
}

INSTANTIATE_TEST_SUITE_P(BackFromEachDialog, WhileTheMenuFadesIn, ::testing::ValuesIn(kMenusComingBack),
                         [](const ::testing::TestParamInfo<sMenuComingBack>& info) { return info.param.name; });

// The help opened from the in-game menu takes its Next pressed by hand at once, while the menu behind it
// still fades out: the page turns, and no words say the game is paused.
TEST_F(MenuPresses, TheHelpTakesItsNextWhileTheMenuBehindItFadesOut)
{
    test::startFirstLevelGame(road);
    cGameMenu* menu = ProgramRoad::openGameMenu();
    ASSERT_NE(menu, nullptr);
    road.handClickAt(menu->getButton(cGameMenu::Help)->getPosition());
    cHelp* help = cHelp::getInstance();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !help->isFading(); }, 5.0f));
    ASSERT_TRUE(menu->isVisible() && menu->isFading()) << "the menu is still on its way out";
    const test::sPressOutcome outcome = test::pressAndWatch(road, help->getNextButton()->getPosition());
    EXPECT_EQ(outcome.answers, unsigned(test::kChange)) << outcome.describe();
    EXPECT_EQ(help->getCurrentPage(), 1);
}

} // namespace
} // namespace menu_presses
