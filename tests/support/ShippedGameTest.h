#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "game/state/sGameState.h"
#include "tests/support/ProgramRoad.h"

namespace test
{

// A test of the whole program on a fresh copy of the shipped data: it starts with a new game state,
// message boxes go to the error stream, and it ends with the program shut down.
template <class Base = ::testing::Test>
class ShippedGameTest : public Base
{
protected:
    void SetUp() override
    {
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        road.copyShippedData();
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        shutdown();
        sGameState::instance()->reset(true);
    }

    ProgramRoad road;
};

} // namespace test
