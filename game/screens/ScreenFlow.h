#pragma once

// The passages between the screens, as plain functions handed to the screens that end in them. The two
// continuations of the splash are declared with the game object (game/play/cGame.h).

// Continuation of the menu loading screens (after the splash with a player, after leaving a game):
// the main menu, shown at once, with the current player's name and save.
void openMainMenu();
// Continuation of the menu loading screen when no player exists yet: the fixed background and the
// new-player dialog fading in.
void openFirstProfileDialog();
// The first new-player dialog was confirmed: the main menu fades in.
void onFirstProfileDone();
// The main menu's Start, once the game's resources are loaded: the game object.
void startGame();
// Ends the running game at the end of this frame: it stops taking input and updates at once, and its
// end saves it. Nothing without a game.
void closeGameLater();
// The HUD's scene buttons follow the game's pause; nothing while there is no HUD.
void refreshGameScene();
// Deletes every screen and dialog of the flow that is still there and stops the music: the program
// ends, and they give their resources back while the engine still exists.
void closeAllScreens();
