/*
 * Sends each request either to the live cGameView or to the record in s_links. The three actions
 * choose through askGameView, and the two getters repeat the same test. No HUD pointer is kept
 * between calls.
 */
#include "game/play/GameViewLinks.h"

#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cProgressFloat.h"
#include "game/play/cGameView.h"

namespace
{

sGameViewLinks s_links;

// One set member cuts the HUD off from all five requests: with only money_text set,
// refreshGameViewScene does nothing and getGameViewExperienceBar returns null.
bool hasStandIn()
{
    return s_links.refresh_scene || s_links.play_new_avail_sound || s_links.scenario_tick || s_links.money_text ||
           s_links.experience_bar;
}

} // namespace

// The whole record is replaced, not merged; its controls stay owned elsewhere and must outlive
// their use here.
void setGameViewLinks(const sGameViewLinks& links) { s_links = links; }

namespace
{

// A request goes to the stand-in when one is set (which may leave it unanswered), else to the HUD.
void askGameView(void (*stand_in)(), void (cGameView::*request)())
{
    if (hasStandIn())
    {
        if (stand_in)
            stand_in();
    }
    else if (cGameView* view = cGameView::getInstance())
        (view->*request)();
}

} // namespace

void refreshGameViewScene()
{
    askGameView(s_links.refresh_scene, &cGameView::refreshScene);
}

void playGameViewNewAvailSound()
{
    askGameView(s_links.play_new_avail_sound, &cGameView::playNewAvailSound);
}

void tickGameViewScenario()
{
    askGameView(s_links.scenario_tick, &cGameView::onScenarioTick);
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
