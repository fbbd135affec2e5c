#pragma once

// What an unlocking scenario event asks of the game's screen: the HUD re-applies its layout so the
// new entries show, and the new-availability sound plays. Both reach the HUD through its getter and
// do nothing while there is none (so far no HUD is built).
void refreshHudLayout();
void playNewAvailabilitySound();
