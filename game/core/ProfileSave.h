#pragma once

// Makes sure the current player has a saved game: when neither the save nor its backup exists, the
// game state becomes a new game (the man's farmer look) and is written as the player's save. A save
// that exists, or that can be recovered from its backup, is never touched. A save that cannot be
// written is logged; the game then writes it when it first loads. Nothing without a player.
void ensureProfileSave();
