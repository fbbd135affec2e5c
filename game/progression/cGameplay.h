#pragma once

#include "engine/kernel/cSingleton.h"

// The scenario timeline of a game: it exists while a game is being played and runs one step per
// simulation frame. So far the step only runs the scenario clock; the timed events join it with the
// progression.
class cGameplay : public Engine::cSingleton<cGameplay>
{
public:
    cGameplay() = default;
    ~cGameplay() = default;

    // One frame of the timeline: the scenario clock (sGameState::m_scenario_clock) moves on by the
    // frame time.
    void update();
};
