#include "game/core/cGame.h"

#include "game/core/sGameState.h"

void cGame::setPause(bool raise)
{
    m_pause += raise ? 1 : -1;
    if (m_pause < 0)
        throw "0>m_pause";
}

bool isGamePaused()
{
    const cGame* game = cGame::getInstance();
    return game && game->isPaused();
}

void newGameReset() { sGameState::instance()->reset(true); }

void onSplashProfileExists() {}

void onSplashNoProfile() {}
