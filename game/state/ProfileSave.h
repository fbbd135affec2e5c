#pragma once

// Makes sure the current player has a saved game: when neither the save nor its backup exists, the
// game state becomes a new game (the man's farmer look) and is written as the player's save. A save
// that exists, or that can be recovered from its backup, is never touched. A save that cannot be
// written is logged; the game then writes it when it first loads. Nothing without a player.
void ensureProfileSave();

// The game's step in a player dialog's confirmation: the dialog's own confirmation runs with the
// opener's continuation held back (it makes the player current and ends the dialog), the player gets a
// save, and then the continuation runs.
template <class Dialog, class Confirm> void confirmWithSave(Dialog& dialog, Confirm confirm)
{
    const auto continuation = dialog.getOkCallback();
    dialog.setOkCallback(nullptr);
    confirm();
    dialog.setOkCallback(continuation);
    ensureProfileSave();
    dialog.fireOnOk();
}
