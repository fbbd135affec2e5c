#pragma once

#include "engine/kernel/cSingleton.h"

// The awards of a game: it exists while a game is being played (cAwardManager::getInstance answers
// null otherwise). So far it only marks that time; the award table, its tests and its windows join it
// with the progression.
class cAwardManager : public Engine::cSingleton<cAwardManager>
{
public:
    cAwardManager() = default;
    ~cAwardManager() = default;
};
