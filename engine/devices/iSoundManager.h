#pragma once

#include <memory>

#include "engine/kernel/cSingleton.h"

namespace Engine
{

class cChannel;
class cSound;

// Sounds and music. Sounds play in group 1, music in group 2; each group has a user volume 0..100
// kept in the settings (section "Sound", keys "Sound" and "Music"). When no audio device can be
// opened the manager is disabled: it plays nothing and the game runs silent.
class iSoundManager : public cSingleton<iSoundManager>
{
public:
    // Sound groups, as channels report them.
    static constexpr int kSoundGroup = 1;
    static constexpr int kMusicGroup = 2;

    virtual ~iSoundManager() = default;

    // Plays the sound in the sound group, looped or once; start false leaves the channel paused.
    // The caller owns the channel and stops the sound by deleting it. Null when the manager is
    // disabled or paused, or the sound is null.
    virtual std::unique_ptr<cChannel> playSound(cSound* sound, bool loop, bool start) = 0;
    // Plays the sound once in the sound group and forgets it; nothing while disabled or paused.
    virtual void playSoundOnce(cSound* sound) = 0;
    // Plays the sound in the music group. While sound is paused the music starts paused and begins
    // when the pause ends (unless start is false). Null when disabled or the sound is null.
    virtual std::unique_ptr<cChannel> playMusic(cSound* sound, bool loop, bool start) = 0;

    // No audio device could be opened: the game runs silent.
    virtual bool isDisabled() const = 0;

    // User volumes 0..100; values outside are clamped.
    virtual int getSoundVolume() const = 0;
    virtual void setSoundVolume(int volume) = 0;
    virtual int getMusicVolume() const = 0;
    virtual void setMusicVolume(int volume) = 0;

    virtual bool isPaused() const = 0;
    // Pauses or resumes everything that plays; nothing happens when the flag is unchanged.
    virtual void setPaused(bool paused) = 0;
};

} // namespace Engine
