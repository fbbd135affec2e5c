// A small program for the on-screen test of the level windows: it runs the program's road on the real
// window and renderer with a fake clock and plays the player's part. It skips the logos, creates a
// player, starts a game, moves the scenario clock to just before the first level, and once the task
// letter has flown in takes a screenshot ("letter.jpg" in the user folder); it opens the experience
// window with the HUD's button ("experience.jpg"), closes it, clicks the letter and takes a screenshot
// of the level's announcement ("level.jpg"), accepts the level with OK and takes a screenshot of the goal
// panel ("goals.jpg"), then closes the window. It prints what it did and ends with
// the road's exit code.
#include <cstdio>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cPreload.h"
#include "game/state/sGameState.h"
#include "game/levels/cAim.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/PlayerProgram.h"

namespace
{

constexpr int kFrameLimit = 40000;

enum class Step
{
    Menus,
    WaitingForLetter,
    ExperienceOpen,
    ExperienceClosing,
    LevelOpen,
    Accepted,
    Done
};

int g_frames = 0;
test::FirstPlayerRoad g_road;
bool g_started = false;
Step g_step = Step::Menus;

void screenshot(const wchar_t* name, const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
    Engine::iGraphics::getInstance()->saveScreenshot(name, 0, 0, 0, 0);
}

// Until the game runs: the logos, the new player, Start.
void playMenus()
{
    if (g_road.playSplash() || g_road.playNameDialog(u"Anna"))
        return;
    cMainMenu* menu = cMainMenu::getInstance();
    if (menu && !menu->isFading() && !g_started)
    {
        g_started = true;
        std::printf("game started from the main menu\n");
        std::fflush(stdout);
        cMainMenu::onStart(menu->getStartButton());
    }
    if (cGame::getInstance() && cTaskLetter::getInstance())
    {
        // The shipped game runs the tutorial; its bubbles would stand over the windows shot here.
        delete cTutorialManager::getInstance();
        g_step = Step::WaitingForLetter;
    }
}

// The scenario's speech bubbles hold the HUD's buttons until the player reads on: he presses Continue.
void readOnPastBubbles()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !isTutorialStepShowing())
        return;
    for (cCommonTooltip* bubble : {static_cast<cCommonTooltip*>(&tutorial->getComicsTooltip()), &tutorial->getCommonTooltip()})
        if (bubble->isShown())
            cCommonTooltip::onContinueClick(bubble->getContinueButton());
}

void playerFrame()
{
    Engine::iLogic* logic = Engine::iLogic::getInstance();
    if (++g_frames > kFrameLimit)
    {
        std::printf("gave up after %d frames\n", g_frames);
        logic->quit();
        return;
    }
    cExperienceInfo* experience = cExperienceInfo::getInstance();
    cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
    switch (g_step)
    {
    case Step::Menus:
        playMenus();
        break;
    case Step::WaitingForLetter:
    {
        // The first level comes a minute into the scenario: the player does not wait for it.
        sGameState& state = *sGameState::instance();
        if (!state.m_level_announced && state.m_scenario_clock < 59.0f)
            state.m_scenario_clock = 59.0f;
        if (cTaskLetter::getInstance()->getState() == cTaskLetter::Shown)
        {
            screenshot(L"letter.jpg", "screenshot of the task letter");
            cGameView::onExperienceClick(nullptr);
            g_step = Step::ExperienceOpen;
        }
        break;
    }
    case Step::ExperienceOpen:
        if (!experience->isShown())
        {
            readOnPastBubbles();
            cGameView::onExperienceClick(nullptr);
        }
        if (experience->isFullyShown())
        {
            screenshot(L"experience.jpg", "screenshot of the experience window");
            cExperienceInfo::onExitClick(nullptr);
            g_step = Step::ExperienceClosing;
        }
        break;
    case Step::ExperienceClosing:
        if (!experience->isShown())
        {
            cTaskLetter::onClick(cTaskLetter::getInstance());
            g_step = Step::LevelOpen;
        }
        break;
    case Step::LevelOpen:
        if (lesson->isFullyShown())
        {
            screenshot(L"level.jpg", "screenshot of the first level's announcement");
            cLevelInfoTutorialLesson::onOk(lesson->getOkButton());
            g_step = Step::Accepted;
        }
        break;
    case Step::Accepted:
        if (!lesson->isShown() && cAim::getInstance()->isVisible())
        {
            screenshot(L"goals.jpg", "screenshot of the goal panel");
            g_step = Step::Done;
            logic->quit();
        }
        break;
    case Step::Done:
        break;
    }
}

} // namespace

int main()
{
    return test::playRoad<&playerFrame>();
}
