// A small program for the sound test of the options screen: on whatever audio driver the environment
// selects, it plays a steady tone as music and moves the options screen's music slider to 100 for 0.4 s,
// to 0 for 0.2 s, to 25 for 0.4 s and to 0 again. With the disk driver the output file then holds two
// stretches of the tone at the two music levels. Prints "driver ok" or "disabled", then "done".
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/Program.h"
#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/cScrollBox.h"
#include "game/screens/cOptions.h"
#include "platform/FakeClock.h"
#include "platform/ScriptedWindow.h"

namespace
{

void moveMusicSlider(cOptions& options, float value, int hold_ms)
{
    Engine::cScrollBox* slider = options.getMusicSlider();
    slider->getValueCallback()(slider, value);
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
}

} // namespace

int main()
{
    platform::FakeClock clock;
    sEngineStartParams params;
    params.window = new platform::ScriptedWindow;
    // The program sits in a folder beside the data folder.
    params.data_folder = "../Data";
    params.single_instance = 0;
    params.clock = &clock;
    Engine::createEngine(&params);
    Engine::iSoundManager* sound = Engine::iSoundManager::getInstance();
    if (!sound || sound->isDisabled())
    {
        std::printf("disabled\ndone\n");
        shutdown();
        return 0;
    }
    std::printf("driver ok\n");
    std::fflush(stdout);
    auto* options = new cOptions();
    sound->setMusicVolume(0);
    Engine::cSound* tone =
        Engine::cSound::get(*Engine::iResourceManager::getInstance(), "sounds/tone_440.wav");
    std::unique_ptr<Engine::cChannel> music = sound->playMusic(tone, true, true);
    tone->decRef();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    moveMusicSlider(*options, 100.0f, 400);
    moveMusicSlider(*options, 0.0f, 200);
    moveMusicSlider(*options, 25.0f, 400);
    moveMusicSlider(*options, 0.0f, 200);
    music.reset();
    delete options;
    shutdown();
    std::printf("done\n");
    return 0;
}
