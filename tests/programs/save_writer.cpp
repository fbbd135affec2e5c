// A small program for the save tests: over the program folder given as its argument (the user folder
// comes from XDG_DATA_HOME) it makes the player Anna current, fills a full game and saves it again
// and again, each round with the round number as its money and as its scenario clock, printing
// "ready" after the first save. It ends when its standard input closes, or when it is killed, which
// is what the tests do at varying moments.
#include <cstdio>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "game/state/SaveGame.h"
#include "game/state/sGameState.h"
#include "tests/support/SampleGame.h"
#include "tests/support/StandardInput.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: save_writer <program folder>\n");
        return 2;
    }
    sEngineStartParams params;
    params.data_folder = "Data";
    Engine::cFileManager files(params, narrowToWide(argv[1]));
    Engine::cResourceManager resources;
    Engine::cConstants constants("sys/constants.xml");
    Engine::cProfile profile(L"Anna");

    sGameState& state = *sGameState::instance();
    test::fillSampleGame(state, {40, 30, 20, 20});
    for (int round = 1; !test::standardInputClosed(); ++round)
    {
        state.m_money = round;
        state.m_scenario_clock = static_cast<float>(round);
        if (!saveGame())
            return 1;
        if (round == 1)
        {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
