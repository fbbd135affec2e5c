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
#include "game/core/cGame.h"
#include "game/core/sGameState.h"
#include "game/farm/iFarm.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TempDir.h"

namespace test
{

// A farm that notes when its work sound stops and starts.
class WorkSoundFarm : public iFarm
{
public:
    void startObjectWorking(std::int32_t) override {}
    void stopObjectWorking(std::int32_t) override {}
    void playInstrumentBrokenSound() override {}
    void removeObject(std::int32_t) override {}
    void pauseWorkSound() override { calls.push_back("pause"); }
    void resumeWorkSound() override { calls.push_back("resume"); }

    std::vector<std::string> calls;
};

class AwardsTest : public ::testing::Test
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

    ProgramRoad road;
};

} // namespace test
