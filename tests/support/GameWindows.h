#pragma once

#include <functional>

#include "engine/ui/cMovableBack.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cView.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cOptions.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cWareDetail.h"
#include "game/awards/cAwards.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/economy/cMarket.h"
#include "tests/support/ProgramRoad.h"

namespace test
{

// Every window the game opens over its scenes, each opened the way the game opens it.
struct sWindowCase
{
    const char* name;
    // Opens the window the way the game does and answers it (null when it did not come).
    std::function<Engine::cView*(ProgramRoad&)> open;
    // A window of the farm scene (its buttons and the window itself belong to the farm): it opens over
    // the farm alone.
    bool farm_only = false;
};

// Shown at once and taken back by hide(): the windows the scenario, the HUD or a customer open.
template <class Window> Engine::cView* shown(Window* window)
{
    if (!window)
        return nullptr;
    window->show();
    window->enable();
    return window;
}

// Opened by its own open(), as the HUD's and the scenes' buttons open it.
template <class Window> Engine::cView* opened(Window* window)
{
    if (!window)
        return nullptr;
    window->open();
    return window;
}

template <class Screen> Engine::cView* fromGameMenu(ProgramRoad& road, int button)
{
    cGameMenu* menu = ProgramRoad::openGameMenu();
    if (!menu)
        return nullptr;
    road.click(menu->getButton(button));
    return ProgramRoad::waitForScreen<Screen>();
}

inline const sWindowCase kGameWindows[] = {
    {"in-game menu", [](ProgramRoad&) -> Engine::cView* { return ProgramRoad::openGameMenu(); }},
    {"options", [](ProgramRoad& road) { return fromGameMenu<cOptions>(road, cGameMenu::Options); }},
    {"help", [](ProgramRoad& road) { return fromGameMenu<cHelp>(road, cGameMenu::Help); }},
    {"awards", [](ProgramRoad& road) { return fromGameMenu<cAwards>(road, cGameMenu::Awards); }},
    {"seed shop", [](ProgramRoad&) { return opened(cSeedMarket::getInstance()); }, true},
    {"tool shop", [](ProgramRoad&) { return opened(cInstrumentMarket::getInstance()); }, true},
    {"stall window", [](ProgramRoad&) { return shown(cMarket::getInstance()->getStallWindow()); }},
    {"contract offer", [](ProgramRoad&) { return shown(cMarket::getInstance()->getOfferDialog()); }},
    {"contract delivery", [](ProgramRoad&) { return shown(cMarket::getInstance()->getDeliveryDialog()); }},
    {"level", [](ProgramRoad&) { return shown(cLevelInfo::getInstance()); }},
    {"level status", [](ProgramRoad&) { return shown(cLevelStatus::getInstance()); }},
    {"level complete", [](ProgramRoad&) { return shown(cLevelComplete::getInstance()); }},
    {"lesson", [](ProgramRoad&) { return shown(cLevelInfoTutorialLesson::getInstance()); }},
    {"lesson complete", [](ProgramRoad&) { return shown(cLevelInfoTutorialLessonComplete::getInstance()); }},
    {"experience", [](ProgramRoad&) { return shown(cExperienceInfo::getInstance()); }},
    {"warehouse", [](ProgramRoad&) { return opened(cWareDetail::getInstance()); }},
    {"building shop", [](ProgramRoad&) { return opened(cBuildingMarket::getInstance()); }},
};

// Frames until the window has faded or slid in, and one more to draw it.
inline void waitUntilOpen(Engine::cView* window)
{
    ProgramRoad::runUntil(
        [window]
        {
            const auto* sliding = dynamic_cast<const Engine::cMovableBack*>(window);
            return !window->isFading() && !(sliding && sliding->isMoving());
        },
        5.0f);
    ProgramRoad::frame();
}

// Takes the window down again, with whatever the in-game menu opened, and lets the game run on.
inline void closeGameWindow(Engine::cView* window)
{
    for (Engine::cView* screen : {static_cast<Engine::cView*>(cOptions::getInstance()),
                                  static_cast<Engine::cView*>(cHelp::getInstance()),
                                  static_cast<Engine::cView*>(cAwards::getInstance())})
        if (screen && screen == window)
            Engine::cView::destroyLater(screen);
    if (window)
        window->hide();
    if (cGameMenu* menu = cGameMenu::getInstance())
        menu->hide();
    cGame& game = *cGame::getInstance();
    while (game.isPaused())
        game.setPause(false);
    ProgramRoad::runSeconds(0.5f);
}

} // namespace test
