// Fuzz target of the sound files: any bytes as a sound (WAV or Ogg Vorbis, found from the content) go
// through the mixer of a sound manager on the dummy audio driver. The sound must either load into a
// sample that plays once, loops and stops, or fail with Engine::cString naming the file; never crash,
// hang or read past the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/cSoundManager.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/SoundFixtures.h"

using fuzzcheck::require;

namespace
{

// One sound manager for the whole run: opening the audio device for every input would cost more than
// the input. It never closes, so it keeps its settings too.
Engine::cSoundManager& soundManager()
{
    static test::FakeSettings* settings = new test::FakeSettings;
    static Engine::cSoundManager* manager = []
    {
        test::useDummyAudioDriver();
        return new Engine::cSoundManager;
    }();
    (void)settings;
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Engine::cSoundManager& manager = soundManager();
    require(!manager.isDisabled());
    test::FakeFileManager files;
    files.addShipped("sounds/fuzz.wav", fuzz::asText(data, size));
    Engine::cResourceManager resources;
    Engine::cSound* sound = nullptr;
    try
    {
        sound = Engine::cSound::get(resources, "sounds/fuzz.wav");
    }
    catch (const Engine::cString& error)
    {
        require(error.narrow().find("sounds/fuzz.wav") != std::string::npos);
        return 0;
    }
    require(sound->getSampleId() != 0);
    manager.playSoundOnce(sound);
    {
        std::unique_ptr<Engine::cChannel> loop = manager.playSound(sound, true, true);
        std::unique_ptr<Engine::cChannel> music = manager.playMusic(sound, false, true);
    }
    sound->decRef();
    return 0;
}
