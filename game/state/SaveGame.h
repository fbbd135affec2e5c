#pragma once

#include <string>

struct sGameState;

// The saved game of the current profile: "<profiles folder><8-digit id>.save" in the user folder.
//
// Every save replaces the file in one step (a temporary file, synced, renamed over it), after the
// previous save, when it still reads back, was renamed to "<save>.bak". Whatever moment a crash
// strikes, the save or its backup holds a whole game. A save that cannot be read is
// renamed aside as "<save>.corrupt" (".corrupt.1", ... for later ones), never deleted; the backup is
// loaded instead, or a new game starts.

// The save's name for a profile id text; the profiles folder comes from the constant "profiles" of
// section "game" (Engine::cProfile::getProfilesFolder).
std::string savePathFor(const std::string& id);
// The save of the current profile; empty when no profile is current.
std::string savePath();
// Its backup.
std::string backupPathOf(const std::string& save);

// Writes the game state to the current profile's save. Never throws (the game's end and the crash
// path call it): false, with the reason in the log "error", when there is no profile or the file
// cannot be written; the previous save then stays, as the save or as its backup.
bool saveGame();
// Loads the current profile's save into the game state and pays the pending level bonuses. A
// profile without a save (nor a backup) gets a new game (a reset without names), written at once.
// A damaged save is renamed aside and its backup is loaded; without a readable backup a new game
// starts. Throws only when the fresh save cannot be written.
void loadGame();
// Reads the current profile's save, else its backup, into the record (Engine's file manager must
// exist). Damaged files are renamed aside and logged. False when neither can be read.
bool loadSavedGame(sGameState& into);
