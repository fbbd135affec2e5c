#include "game/state/ProfileSave.h"

#include <string>

#include "engine/kernel/iFileManager.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"

void ensureProfileSave()
{
    const std::string save = savePath();
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (save.empty() || !files)
        return;
    // A damaged save, or one lost with its backup kept, is still the player's progress: the loader
    // recovers it when the game starts.
    if (files->exists(save) || files->exists(backupPathOf(save)))
        return;
    sGameState& state = *sGameState::instance();
    state.reset(false);
    state.m_person_variant = 1;
    // A save that cannot be written is logged by the writer; the game writes it when it first loads.
    saveGame();
}
