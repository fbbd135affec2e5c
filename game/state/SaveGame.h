#pragma once

#include <cstdint>
#include <string>

class cSaveDisk;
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

// Writes the game state to the current profile's save, after the save still under way, if any. Never
// throws (the game's end and the crash path call it): false, with the reason in the log "error", when
// there is no profile or the file cannot be written; the previous save then stays, as the save or as
// its backup.
bool saveGame();
// saveGame for a save point during play: the file also keeps the clock time it was made (seconds since
// 1970), which a save on leaving the game leaves 0. A game loaded from it later came back from that
// moment: whatever was played after it was lost with the program.
bool saveGameDuringPlay(std::uint32_t clock_time);

// The saves during play. The game runs on one thread, but the disk may hold a save's sync for longer
// than a frame: the frame takes the game state's bytes (with the clock time, as saveGameDuringPlay) and
// whether the current save is worth keeping as the backup, and a thread of its own writes the file as
// saveGame does (see cBackgroundSave). Every other save and load waits for it first, so that the saves
// land in the order they were made.
//
// Begins such a save: false, logged, when there is no profile or nothing could be begun. Where the file
// manager keeps no files on a disk, the save is written at once. Never throws.
bool beginSavingGame(std::uint32_t clock_time);
// Whether a save begun so is under way: begun and not yet finished.
bool isGameBeingSaved();
// Finishes the save under way once it has ended (wait: waits for it): the file manager learns of the
// files written, and a failure is reported in the log "error" as saveGame's are.
void finishSavingGame(bool wait);
// The disk the saves during play are written with; null: the real one. Tests lend one that holds the
// writes or fails them.
void lendSaveDisk(cSaveDisk* disk);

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
