#include "game/economy/ProductionTables.h"

#include "game/play/cGame.h"

cGameTables& productionTables()
{
    if (cGame* game = cGame::getInstance())
        return *game;
    // Never destroyed: looks given to it may hold pictures of a resource manager that is gone by the
    // time the program exits.
    static cGameTables* const none = new cGameTables;
    return *none;
}
