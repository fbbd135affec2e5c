#pragma once

#include "engine/kernel/cSingleton.h"

// The game object: it exists while a game is being played (cGame::getInstance answers null
// otherwise). Modal panels, shops and questions raise its pause counter while they are open; the
// simulation and the pause-aware widgets (tooltips, pulsing controls) hold still while it is above 0.
//
// So far the object holds only the pause counter; the tables, the managers, the scene and the
// simulation join it with the game core.
class cGame : public Engine::cSingleton<cGame>
{
public:
    cGame() = default;
    ~cGame() = default;

    // Raises (true) or lowers (false) the pause counter. Lowering it at 0 throws "0>m_pause" (a release
    // without a matching raise) and leaves it at 0.
    void setPause(bool raise);
    // True while the pause counter is above 0.
    bool isPaused() const { return m_pause > 0; }

private:
    int m_pause = 0;
};

// Whether a game is running and paused; false while no game runs.
bool isGamePaused();

// Screen flow: plain functions handed to the profile service and to the screens.

// The new-game reset with the profile texts; the profile service calls it whenever it constructs a
// profile or registers a new player.
void newGameReset();
// The splash's continuations: a profile list exists / none exists yet. Both end at the splash for
// now: the loading screens join here.
void onSplashProfileExists();
void onSplashNoProfile();
