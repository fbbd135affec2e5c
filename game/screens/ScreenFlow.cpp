/*
 * Carries the player from the splash into the menu and the game, and takes the screens down again.
 * A passage that needs resources makes a cLogLoad and hands it the next passage as a continuation,
 * so openMainMenu() and openFirstProfileDialog() run when that loading ends. Screens are found
 * through getInstance() and not kept here, so the passages test for null before they reuse one.
 */
#include "game/screens/ScreenFlow.h"

#include <string>

#include "engine/kernel/cProfile.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cSelectProfile.h"
#include "game/controls/ViewDeletion.h"
#include "game/screens/cConnecting.h"
#include "game/screens/cCredits.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/play/cGameView.h"
#include "game/screens/cGameNewProfile.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cLogout.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/screens/cSuggestionManager.h"
#include "game/awards/cAwards.h"

namespace
{

// Entries of the resource list loaded per update: a list of 10 takes four updates, 3 + 3 + 3 + 1.
constexpr unsigned kFlowMenuChunk = 3;

} // namespace

void onSplashProfileExists()
{
    const std::wstring current = Engine::cProfile::readCurrentUser();
    // A list that names nobody (every player deleted, or a list that cannot be read) leads to the
    // new-player dialog, never to a menu without a player.
    if (current.empty())
    {
        onSplashNoProfile();
        return;
    }
    // The old profile goes before the new one is made, since getInstance() knows one current
    // profile.
    delete Engine::cProfile::getInstance();
    new Engine::cProfile(current);
    // Nobody keeps this pointer: the loading screen schedules its own deletion once its
    // continuation has run.
    new cLogLoad(cLogLoad::kMainMenuLog, &openMainMenu, kFlowMenuChunk, cLogLoad::MusicMenu, 0);
}

void onSplashNoProfile()
{
    new cLogLoad(cLogLoad::kMainMenuLog, &openFirstProfileDialog, kFlowMenuChunk, cLogLoad::MusicMenu, 0);
}

void openFirstProfileDialog()
{
    showFixedBack();
    auto* dialog = new cGameNewProfile();
    dialog->setOnOk(&onFirstProfileDone);
    // Hidden first, so that the fade starts from nothing.
    dialog->hide();
    dialog->fadeIn();
    dialog->enable();
}

void openMainMenu()
{
    cMainMenu* menu = cMainMenu::getInstance();
    if (!menu)
        menu = new cMainMenu();
    menu->hide();
    menu->show();
    menu->refresh();
}

void onFirstProfileDone()
{
    cMainMenu* menu = cMainMenu::getInstance();
    if (!menu)
        menu = new cMainMenu();
    menu->fadeIn();
    menu->enable();
    menu->refresh();
}

void startGame()
{
    new cGame();
}

void closeGameLater()
{
    cGame* game = cGame::getInstance();
    if (!game)
        return;
    // Nothing of the game moves or takes input in the rest of this frame.
    game->disable();
    game->absoluteDisable();
    game->hide();
    // Deletion waits, as the call may come from a button or dialog while views are still being
    // worked on.
    deleteViewLater(game);
}

void refreshGameScene()
{
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
}

void closeAllScreens()
{
    closeExitQuestion();
    closeLeaveQuestion();
    // Deleting null does nothing, so screens that were never opened need no test.
    delete cAwards::getInstance();
    delete cHelp::getInstance();
    delete cOptions::getInstance();
    delete cCredits::getInstance();
    delete cConnecting::getInstance();
    delete cLogout::getInstance();
    delete Engine::cSelectProfile::getInstance();
    delete Engine::cNewProfile::getInstance();
    delete cGameMenu::getInstance();
    delete cMainMenu::getInstance();
    delete getFixedBack();
    // Deleting a loading screen does not run its continuation, so no new screen opens here.
    delete cLogLoad::getInstance();
    delete cSuggestionManager::getInstance();
    // The music belongs to no screen and would play on after the deletions above.
    cLogLoad::stopMusic();
}
