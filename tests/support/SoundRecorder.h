#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"

namespace test
{

// A sound manager that only records the file names of the sounds it was asked to play, in order.
class SoundRecorder : public Engine::iSoundManager
{
public:
    std::unique_ptr<Engine::cChannel> playSound(Engine::cSound* sound, bool, bool) override
    {
        played.push_back(sound ? sound->getFileName() : std::string("(none)"));
        return nullptr;
    }
    void playSoundOnce(Engine::cSound* sound) override
    {
        played.push_back(sound ? sound->getFileName() : std::string("(none)"));
    }
    std::unique_ptr<Engine::cChannel> playMusic(Engine::cSound*, bool, bool) override { return nullptr; }
    bool isDisabled() const override { return false; }
    int getSoundVolume() const override { return 100; }
    void setSoundVolume(int) override {}
    int getMusicVolume() const override { return 100; }
    void setMusicVolume(int) override {}
    bool isPaused() const override { return false; }
    void setPaused(bool) override {}

    // How often a sound of that file name was played.
    long count(const std::string& file) const { return std::count(played.begin(), played.end(), file); }

    std::vector<std::string> played;
};

} // namespace test
