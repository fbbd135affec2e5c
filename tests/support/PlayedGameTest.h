#pragma once

#include "game/simulation/GameRandom.h"
#include "game/screens/cPreload.h"
#include "tests/support/ShippedGameTest.h"

namespace test
{

// A game played the way a player takes it, on a fresh copy of the shipped data: every test starts
// with a new game state and the random sequence of a fresh run (a key press skips the splash) and
// ends with the program shut down.
template <class Base = ::testing::Test>
class PlayedGameTest : public ShippedGameTest<Base>
{
protected:
    void SetUp() override
    {
        cPreload::setKeyToggle(true);
        ShippedGameTest<Base>::SetUp();
        // The game draws what a fresh run draws, whatever the tests before it in this process drew.
        seedGameRandom(1);
    }
};

} // namespace test
