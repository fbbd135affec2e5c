#pragma once

#include <gtest/gtest.h>

#include "tests/support/PlayedGameTest.h"
#include "tests/support/TutorialSwitch.h"

namespace test
{

// A played game with the tutorial switched on: the program started on the test's data and its first
// player made, at the main menu.
template <class Base = ::testing::Test>
class TutorialPlayerTest : public PlayedGameTest<Base>
{
protected:
    void SetUp() override
    {
        PlayedGameTest<Base>::SetUp();
        switchTutorialOnIn(this->road.dataFolder());
        startProgram(this->road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(L"Pia"), nullptr);
    }
};

} // namespace test
