#pragma once

// The engine over the shipped data with a player, for the awards: the manager, the screen and the
// presentation, with a farm that reports its work sound.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/cProfile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/TempDir.h"

namespace test
{

class AwardsTest : public ShippedGameTest<>
{
protected:
    void startEngine()
    {
        Engine::createEngine(&road.params());
        new Engine::cProfile(L"Anna");
    }

    cGame& startGame()
    {
        startEngine();
        return *new cGame;
    }

    // Replaces a file of the test's data folder (an empty text: removes it).
    void writeData(const std::string& name, const std::string& text)
    {
        const auto path = road.dataFolder() / name;
        if (text.empty())
            std::filesystem::remove(path);
        else
            writeFile(path, text);
    }

    static sAwardStat& stat(std::size_t award) { return sGameState::instance()->m_award_stats[award]; }
};

} // namespace test
