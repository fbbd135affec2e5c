#include "game/core/ProfileSave.h"

#include "game/core/sGameState.h"

// TEMPORARY until the save file lands.
void ensureProfileSave() {}
void loadGame() {}
void sGameState::readSaveTail() {}
