#pragma once

#include <cstdint>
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
// saveGame for a save point during play: the file also keeps the clock time it was made (seconds since
// 1970), which a save on leaving the game leaves 0. A game loaded from it later came back from that
// moment: whatever was played after it was lost with the program.
bool saveGameDuringPlay(std::uint32_t clock_time);
// Loads the current profile's save into the game state and pays the pending level bonuses. A
// profile without a save (nor a backup) gets a new game (a reset without names), written at once.
// A damaged save is renamed aside and its backup is loaded; without a readable backup a new game
// starts. Throws only when the fresh save cannot be written. Answers the clock time of the save point
// during play that the loaded save was made at; 0 for a save made on leaving the game, and for a new game.
std::uint32_t loadGame();
// Reads the current profile's save, else its backup, into the record (Engine's file manager must
// exist). Damaged files are renamed aside and logged. False when neither can be read.
bool loadSavedGame(sGameState& into);
// The same; play_save_time: the clock time of the save point during play that the file loaded was made
// at, 0 for a save made on leaving.
bool loadSavedGame(sGameState& into, std::uint32_t& play_save_time);
