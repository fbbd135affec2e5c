// A small program for the profile tests: over the program folder given as its argument (the user
// folder comes from XDG_DATA_HOME) it makes sure the players Anna, Bob and Cleo exist, prints
// "ready", and then switches from one player to the next without end, changing their properties,
// so that the profile list and the property files are rewritten all the time. It ends when its
// standard input closes, or when it is killed, which is what the tests do at varying moments.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cProfileProperties.h"
#include "engine/kernel/cResourceManager.h"
#include "tests/support/StandardInput.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: profile_writer <program folder>\n");
        return 2;
    }
    sEngineStartParams params;
    params.data_folder = "Data";
    Engine::cFileManager files(params, narrowToWide(argv[1]));
    Engine::cResourceManager resources;
    Engine::cConstants constants("sys/constants.xml");

    const std::wstring names[] = {L"Anna", L"Bob", L"Cleo"};
    std::unique_ptr<Engine::cProfile> profile;
    for (const std::wstring& name : names)
    {
        profile.reset();
        profile = std::make_unique<Engine::cProfile>(name);
    }
    std::printf("ready\n");
    std::fflush(stdout);

    for (unsigned round = 0; !test::standardInputClosed(); ++round)
    {
        profile.reset();
        profile = std::make_unique<Engine::cProfile>(names[round % 3]);
        Engine::cProfileProperties& properties = Engine::cProfile::properties();
        properties.uints["round"] = round;
        properties.wstrings["note"] = std::wstring(round % 200, L'x');
    }
    profile.reset();
    return 0;
}
