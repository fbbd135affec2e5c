#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "game/simulation/GameRandom.h"
#include "game/screens/cPreload.h"
#include "game/state/sGameState.h"
#include "tests/support/ProgramRoad.h"

namespace test
{

// A game played the way a player takes it, on a fresh copy of the shipped data: every test starts
// with a new game state and the random sequence of a fresh run (a key press skips the splash) and
// ends with the program shut down.
template <class Base = ::testing::Test>
class PlayedGameTest : public Base
{
protected:
    void SetUp() override
    {
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        cPreload::setKeyToggle(true);
        road.copyShippedData();
        sGameState::instance()->reset(true);
        // The game draws what a fresh run draws, whatever the tests before it in this process drew.
        seedGameRandom(1);
    }
    void TearDown() override
    {
        shutdown();
        sGameState::instance()->reset(true);
    }

    ProgramRoad road;
};

} // namespace test
