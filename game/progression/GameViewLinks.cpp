#include "game/progression/GameViewLinks.h"

namespace
{

sGameViewLinks s_links;

} // namespace

void setGameViewLinks(const sGameViewLinks& links) { s_links = links; }

void refreshGameViewScene()
{
    if (s_links.refresh_scene)
        s_links.refresh_scene();
}

void playGameViewNewAvailSound()
{
    if (s_links.play_new_avail_sound)
        s_links.play_new_avail_sound();
}

Engine::cControl* getGameViewMoneyText() { return s_links.money_text; }

Engine::cControl* getGameViewExperienceBar() { return s_links.experience_bar; }
