#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/ui/cControl.h"
#include "app/Program.h"
#include "game/farm/cPerson.h"
#include "game/play/cGame.h"
#include "game/screens/ScreenFlow.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"

namespace test
{

// A played game with the tutorial switched on, for tests that take the lessons as a player does: the
// lessons' helper, a new player's game or one prepared for a later lesson, and clicks that rest the
// pointer after them.
template <class Base = ::testing::Test>
class TutorialRoadTest : public PlayedGameTest<Base>
{
public:
    void SetUp() override
    {
        PlayedGameTest<Base>::SetUp();
        switchTutorialOnIn(this->road.dataFolder());
        lessons = std::make_unique<TutorialLessons>(this->road);
    }

    // A new player's game, from the main menu.
    void startNewGame()
    {
        startProgram(this->road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(L"Ida"), nullptr);
        ASSERT_TRUE(this->road.startGame());
        this->road.moveMouse(TutorialLessons::kRest);
    }

    // The game the player has when the scenario reaches a lesson (made by prepare): saved and started as
    // any game is.
    void startPreparedGame(void (*prepare)())
    {
        startProgram(this->road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(L"Ida"), nullptr);
        prepare();
        ASSERT_TRUE(saveGame());
        sGameState::instance()->reset(true);
        ASSERT_TRUE(this->road.startGame());
        this->road.moveMouse(TutorialLessons::kRest);
    }

    // The game closed (as the main menu's button or the window's close button closes it, saving on the
    // way) and built again from the save it wrote.
    void closeAndBuildAgainFromSave()
    {
        closeGameLater();
        ProgramRoad::frame();
        ASSERT_EQ(cGame::getInstance(), nullptr);
        sGameState::instance()->reset(true);
        loadGame();
        new cGame;
        ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cPerson::getInstance(); }));
        this->road.moveMouse(TutorialLessons::kRest);
    }

    void click(const Engine::cControl* control)
    {
        this->road.click(control);
        this->road.moveMouse(TutorialLessons::kRest);
    }

    std::unique_ptr<TutorialLessons> lessons;
};

} // namespace test
