#include "game/core/cGame.h"

#include "game/core/sGameState.h"

void cGame::setPause(bool raise)
{
    // A release without a raise is refused before it counts, so the counter stays at 0 and the next
    // raise pauses again.
    if (!raise && m_pause <= 0)
        throw "0>m_pause";
    m_pause += raise ? 1 : -1;
}

bool isGamePaused()
{
    const cGame* game = cGame::getInstance();
    return game && game->isPaused();
}

void newGameReset() { sGameState::instance()->reset(true); }
