#pragma once

namespace Engine
{
class cControl;
}

// What the level windows, the goal panel and the experience window ask of the in-game HUD: a new
// layout of the scene on screen, its "new" sound, and its money text and experience bar where the
// level bonuses fly to. The HUD hands them over when it is built (setGameViewLinks) and takes them
// back when it goes; without a HUD every request does nothing and the targets are null, so each
// window also works on its own.
struct sGameViewLinks
{
    // Lays the HUD out again for the scene on screen, so that availability words and new marks show.
    void (*refresh_scene)() = nullptr;
    // Plays the HUD's "something new is available" sound.
    void (*play_new_avail_sound)() = nullptr;
    Engine::cControl* money_text = nullptr;
    Engine::cControl* experience_bar = nullptr;
};

// Replaces the links (a default record: no HUD).
void setGameViewLinks(const sGameViewLinks& links);

void refreshGameViewScene();
void playGameViewNewAvailSound();
Engine::cControl* getGameViewMoneyText();
Engine::cControl* getGameViewExperienceBar();
