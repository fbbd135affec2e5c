#pragma once

// A game built the way the program builds one: the engine started on the test's own data folder
// (the shipped Game.xml, or a small one of the test's), a player profile in a temporary XDG tree, and
// then the game object, which loads that profile's save.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Program.h"
#include "engine/kernel/cProfile.h"
#include "game/state/SaveGame.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "engine/devices/cSound.h"
#include "engine/kernel/iResourceManager.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TutorialSwitch.h"

namespace test
{

class GameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("BRONTEL_MESSAGEBOX", "stderr", 1);
        road.copyEngineData();
        road.copyData("effects");
        road.copyData("Tutorial");
        road.copyData("fonts");
        road.copyData("Gameplay.xml");
        road.copyData("sounds/new_level.wav");
        road.copyData("sounds/level_complete.wav");
        road.copyData("sounds/gold_complete.wav");
        sGameState::instance()->reset(true);
    }

    void TearDown() override
    {
        shutdown();
        sounds.reset();
        sGameState::instance()->reset(true);
    }

    // Starts the engine with the shipped Game.xml, or with the given text as Game.xml.
    void startEngine(const std::string* tables = nullptr)
    {
        if (tables)
            writeFile(road.dataFolder() / "Game.xml", *tables);
        else
            road.copyData("Game.xml");
        sEngineStartParams& params = road.params();
        // A test that records the sounds starts the engine silent and listens in its place.
        params.no_sound = record_sounds ? 1 : 0;
        startProgram(params);
        if (record_sounds)
        {
            sounds = std::make_unique<SoundRecorder>();
            Engine::cSound::registerLoader(*Engine::iResourceManager::getInstance());
        }
        new Engine::cProfile(L"Anna");
    }

    // Starts the engine (see startEngine) and builds a game.
    cGame& startGame(const std::string* tables = nullptr)
    {
        startEngine(tables);
        return *new cGame;
    }

    // Ends the game (which saves it) and builds the next one from the save.
    cGame& restartGame()
    {
        delete cGame::getInstance();
        sGameState::instance()->reset(true);
        return *new cGame;
    }

    // The test's constants keep the tutorial off; this turns it on for the engine started next.
    void switchTutorialOn() { switchTutorialOnIn(road.dataFolder()); }

    // The current profile's save in the user folder.
    std::filesystem::path saveFile() const { return road.userFolder() / "farm-game" / savePath(); }

    static sGameState& state() { return *sGameState::instance(); }

    ProgramRoad road;
    // Set before the engine starts: the sounds played are recorded in `sounds` instead.
    bool record_sounds = false;
    std::unique_ptr<SoundRecorder> sounds;
};

} // namespace test
