#pragma once

// A game built from the shipped Game.xml and the shipped farm scene (its layouts, pictures and sounds),
// with the farm the game object builds; tests set the game state before the game is built, or change
// it afterwards and refresh the plots.

#include <gtest/gtest.h>

#include <string>

#include "game/screens/cPreload.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "game/scenario/cGameplay.h"
#include "tests/game/play/GameFixture.h"

namespace test
{

class FarmTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (const char* name : {"GameUI", "AAreas", "field", "hud", "shop", "UI", "sounds", "fonts", "products", "signs"})
            road.copyData(name);
    }

    // Starts the engine and builds the game; before is run on the state between the new-game reset
    // of the profile and the game's construction (a save is written first so that it is loaded).
    template <class Before> cFarm& startFarm(Before&& before)
    {
        startEngine();
        // The splash the program starts with would take the test's clicks for its "any key".
        delete currentSplash();
        // The new profile's game, saved with the changes, is what the game object loads.
        delete new cGame;
        sGameState::instance()->reset(true);
        loadGame();
        before(state());
        saveGame();
        sGameState::instance()->reset(true);
        new cGame;
        // The farm is played alone: the scenario's levels would bring their letter and windows, which
        // pause the game and take clicks meant for the farm.
        delete cGameplay::getInstance();
        // The farm's own tests drive the task queue by hand: without the farmer nobody works it.
        if (!with_farmer)
            delete cPerson::getInstance();
        // Settle the cursor away from the farm, so that the first move onto a plot hovers it.
        road.moveMouse(Vector2(2.0f, 598.0f));
        return farm();
    }
    cFarm& startFarm()
    {
        return startFarm([](sGameState&) {});
    }

    static cFarm& farm() { return *cFarm::getInstance(); }

    // Whether the game keeps its farmer, who works the queued tasks as frames run.
    bool with_farmer = false;
    static cFarmField& plot(int index) { return *farm().getFieldViews().at(static_cast<std::size_t>(index)); }
    static cGame& game() { return *cGame::getInstance(); }

    // The index of the first plot of a stage.
    static int firstPlotOfStage(int stage)
    {
        for (cFarmField* field : farm().getFieldViews())
            if (field->getNumber() == stage)
                return field->getId();
        return -1;
    }
};

} // namespace test
