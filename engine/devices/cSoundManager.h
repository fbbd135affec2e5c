#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/devices/iSoundManager.h"
#include "platform/audio/Mixer.h"

namespace Engine
{

// The sound manager: the mixer on the default audio device, the two groups' volumes (kept in the
// settings: section "Sound", keys "Sound" and "Music") and the global pause that the window switches
// on focus changes.
//
// When no audio device can be opened the manager is disabled for its whole life: it says so in the log
// "error", plays nothing, loads no samples and leaves the settings alone; the game runs silent.
//
// Construction also installs the loader of sound resources (kind 4) into the resource manager.
class cSoundManager : public iSoundManager
{
public:
    // Opens the mixer; null with a reason when there is no device. Tests hand in their own.
    using MixerOpener = std::function<std::unique_ptr<platform::audio::Mixer>(std::string& reason)>;

    // Opens the default audio device. Throws "Object already exist." when a sound manager exists.
    cSoundManager();
    explicit cSoundManager(const MixerOpener& open_mixer);
    // Unless disabled: writes both volumes to the settings, stops everything and closes the device.
    ~cSoundManager() override;

    std::unique_ptr<cChannel> playSound(cSound* sound, bool loop, bool start) override;
    void playSoundOnce(cSound* sound) override;
    std::unique_ptr<cChannel> playMusic(cSound* sound, bool loop, bool start) override;

    bool isDisabled() const override { return m_disabled; }

    int getSoundVolume() const override { return m_sound_volume; }
    void setSoundVolume(int volume) override;
    int getMusicVolume() const override { return m_music_volume; }
    void setMusicVolume(int volume) override;

    bool isPaused() const override { return m_paused; }
    void setPaused(bool paused) override;

    // The volumes the groups play at (0..100, after the volume curve).
    int getSoundGroupVolume() const { return m_sound_group_volume; }
    int getMusicGroupVolume() const { return m_music_group_volume; }
    // Why the manager is disabled; empty when it is not.
    const std::string& getDisabledReason() const { return m_disabled_reason; }
    // The mixer; null when disabled.
    platform::audio::Mixer* getMixer() const { return m_mixer.get(); }

    // The process's sound manager when it is one of this class, else null.
    static cSoundManager* active();
    // Its mixer: null when there is no such manager or it is disabled.
    static platform::audio::Mixer* activeMixer();

    // The volume curve: a user volume (clamped to 0..100) to its group volume 100·√(v/100),
    // truncated: 100 gives 100, 50 gives 70, 25 gives 50, 0 gives 0.
    static int groupVolumeOf(int user_volume);
    static int clampVolume(int volume);

private:
    bool m_paused = false;
    int m_music_volume = 100;
    int m_sound_volume = 100;
    int m_music_group_volume = 100;
    int m_sound_group_volume = 100;
    bool m_disabled = false;
    std::string m_disabled_reason;
    std::unique_ptr<platform::audio::Mixer> m_mixer;
};

} // namespace Engine
