#include "game/economy/ProductionTables.h"

#include "game/core/cGame.h"

cGameTables& productionTables()
{
    if (cGame* game = cGame::getInstance())
        return *game;
    static cGameTables none;
    return none;
}
