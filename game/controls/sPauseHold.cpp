/*
 * Turns repeated raises and releases into single pause steps; the held flag changes even when no
 * game runs.
 */
#include "game/controls/sPauseHold.h"

#include "game/play/cGame.h"

void sPauseHold::raise()
{
    if (held)
        return;
    held = true;
    if (cGame* game = cGame::getInstance())
        game->setPause(true);
}

void sPauseHold::release()
{
    if (!held)
        return;
    held = false;
    if (cGame* game = cGame::getInstance())
        game->setPause(false);
}
