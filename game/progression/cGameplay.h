#pragma once

#include "engine/kernel/cSingleton.h"

// The scenario timeline of a game: it exists while a game is being played and runs one step per
// simulation frame. So far the step does nothing; the timed events join it with the progression.
class cGameplay : public Engine::cSingleton<cGameplay>
{
public:
    cGameplay() = default;
    ~cGameplay() = default;

    // One frame of the timeline.
    void update() {}
};
