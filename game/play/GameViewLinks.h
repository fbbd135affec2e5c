#pragma once

namespace Engine
{
class cControl;
}

// What the level windows, the goal panel and the experience window ask of the in-game HUD (cGameView):
// a new layout of the scene on screen, its "new" sound, and its money text and experience bar where the
// level bonuses fly to. Without a HUD every request does nothing and the targets are null, so each
// window also works on its own. A stand-in set with setGameViewLinks answers instead of the HUD (tests
// use it to watch the windows without building the whole HUD).
struct sGameViewLinks
{
    // Lays the HUD out again for the scene on screen, so that availability words and new marks show.
    void (*refresh_scene)() = nullptr;
    // Plays the HUD's "something new is available" sound.
    void (*play_new_avail_sound)() = nullptr;
    // The HUD's tick of the scenario timeline, once per timeline step.
    void (*scenario_tick)() = nullptr;
    Engine::cControl* money_text = nullptr;
    Engine::cControl* experience_bar = nullptr;
};

// Puts a stand-in in the HUD's place; a default record gives the place back to the HUD.
void setGameViewLinks(const sGameViewLinks& links);

void refreshGameViewScene();
void playGameViewNewAvailSound();
void tickGameViewScenario();
Engine::cControl* getGameViewMoneyText();
Engine::cControl* getGameViewExperienceBar();
