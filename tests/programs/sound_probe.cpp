// A small program for the sound output tests: it runs the sound manager on whatever audio driver the
// environment selects and prints what happens.
//
//   sound_probe levels <wav file> <sound volume> <music volume>
//       Plays the file once as a sound, waits until it has ended, waits a tenth of a second, plays it
//       once as music and waits again; with the disk driver the output file then holds the two levels.
//   sound_probe open
//       Only starts the sound manager.
//
// Prints "driver <name>" or "disabled <reason>", then "done". Exit code 0, 1 when a sound does not end,
// 2 for wrong arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/cSoundManager.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/SoundFixtures.h"

namespace
{

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool playToTheEnd(std::unique_ptr<Engine::cChannel> channel)
{
    return channel && test::waitUntil([&] { return !channel->isPlaying() && !channel->isPaused(); });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "open" && argc == 2) && !(mode == "levels" && argc == 5))
    {
        std::fprintf(stderr, "usage: sound_probe open | levels <wav file> <sound volume> <music volume>\n");
        return 2;
    }

    test::FakeFileManager files;
    test::FakeSettings settings;
    if (mode == "levels")
    {
        std::ifstream file(argv[2], std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        files.addShipped("tone.wav", bytes.str());
        settings.setInt(L"Sound", L"Sound", std::atoi(argv[3]));
        settings.setInt(L"Sound", L"Music", std::atoi(argv[4]));
    }

    Engine::cSoundManager manager;
    if (manager.isDisabled())
    {
        say("disabled " + manager.getDisabledReason());
        say("done");
        return 0;
    }
    say("driver " + manager.getMixer()->driverName());
    if (mode == "levels")
    {
        Engine::cSound tone("tone.wav");
        if (!playToTheEnd(manager.playSound(&tone, false, true)))
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!playToTheEnd(manager.playMusic(&tone, false, true)))
            return 1;
        // The last buffers reach the output before the device closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    say("done");
    return 0;
}
