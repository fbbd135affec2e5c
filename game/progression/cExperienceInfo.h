#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

// The window of the three experience ladders that the HUD's experience buttons open. This is its
// least form until it joins the game: it shows nothing.
class cExperienceInfo : public Engine::cAlphaBack, public Engine::cSingleton<cExperienceInfo>
{
public:
    using Engine::cSingleton<cExperienceInfo>::getInstance;

    explicit cExperienceInfo(Engine::cView* parent) : Engine::cAlphaBack(parent) {}

    // Lays out the ladders from the game's tables (once per game).
    void initLadders() {}
    // Marks the player's place on each ladder.
    void refreshProgress() {}
    // Opening it shows nothing yet.
    void fadeIn() override {}
};
