/*
 * Passes requests for the in-game HUD either to a record of links set from outside or to the live
 * cGameView. The record wins as soon as one of its entries is set; with neither, requests do
 * nothing and the targets are null. The choice is made anew at each call.
 */
#include "game/progression/GameViewLinks.h"

#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cProgressFloat.h"
#include "game/core/cGameView.h"

namespace
{

sGameViewLinks s_links;

// One set entry switches every request to the record: with only money_text set, a scene refresh
// does nothing, even if a cGameView exists.
bool hasStandIn()
{
    return s_links.refresh_scene || s_links.play_new_avail_sound || s_links.scenario_tick || s_links.money_text ||
           s_links.experience_bar;
}

} // namespace

void setGameViewLinks(const sGameViewLinks& links) { s_links = links; }

void refreshGameViewScene()
{
    if (hasStandIn())
    {
        if (s_links.refresh_scene)
            s_links.refresh_scene();
    }
    else if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
}

void playGameViewNewAvailSound()
{
    if (hasStandIn())
    {
        if (s_links.play_new_avail_sound)
            s_links.play_new_avail_sound();
    }
    else if (cGameView* view = cGameView::getInstance())
        view->playNewAvailSound();
}

void tickGameViewScenario()
{
    if (hasStandIn())
    {
        if (s_links.scenario_tick)
            s_links.scenario_tick();
    }
    else if (cGameView* view = cGameView::getInstance())
        view->onScenarioTick();
}

Engine::cControl* getGameViewMoneyText()
{
    if (hasStandIn())
        return s_links.money_text;
    const cGameView* view = cGameView::getInstance();
    return view ? view->getMoneyText() : nullptr;
}

Engine::cControl* getGameViewExperienceBar()
{
    if (hasStandIn())
        return s_links.experience_bar;
    const cGameView* view = cGameView::getInstance();
    return view ? view->getExperienceBar() : nullptr;
}
