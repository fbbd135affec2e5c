#include "game/progression/ScenarioNotices.h"

void refreshHudLayout()
{
    // The HUD's layout refresh joins here with the in-game screen.
}

void playNewAvailabilitySound()
{
    // The HUD's new-availability sound joins here with the in-game screen.
}
