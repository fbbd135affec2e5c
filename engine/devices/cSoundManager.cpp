#include "engine/devices/cSoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iSettings.h"

namespace Engine
{
namespace
{

using platform::audio::Group;
using platform::audio::Mixer;

const wchar_t kSoundSection[] = L"Sound";
const wchar_t kSoundKey[] = L"Sound";
const wchar_t kMusicKey[] = L"Music";

} // namespace

int cSoundManager::clampVolume(int volume) { return std::clamp(volume, 0, 100); }

int cSoundManager::groupVolumeOf(int user_volume)
{
    // 100·√(v/100) = √(100·v), in integers so that exact squares (25 -> 50, 1 -> 10) stay exact.
    const int square = 100 * clampVolume(user_volume);
    int root = int(std::sqrt(double(square)));
    while (root * root > square)
        --root;
    while ((root + 1) * (root + 1) <= square)
        ++root;
    return root;
}

cSoundManager::cSoundManager() : cSoundManager(MixerOpener(&Mixer::open)) {}

cSoundManager::cSoundManager(const MixerOpener& open_mixer)
{
    // Sounds are resources whether or not they can be heard: a disabled manager's sounds hold no sample.
    if (iResourceManager* resources = iResourceManager::getInstance())
        cSound::registerLoader(*resources);

    std::string reason;
    if (open_mixer)
        m_mixer = open_mixer(reason);
    if (!m_mixer)
    {
        m_disabled = true;
        m_disabled_reason = reason.empty() ? std::string("no sound output is available") : reason;
        logErrorLine("Sound is off (" + m_disabled_reason + "); the game runs silent.");
        return;
    }

    // Read as signed numbers so that a hand-edited negative volume is clamped to 0 rather than wrapped.
    if (iSettings* settings = iSettings::getInstance())
    {
        settings->getInt(kSoundSection, kMusicKey, m_music_volume);
        settings->getInt(kSoundSection, kSoundKey, m_sound_volume);
    }
    setMusicVolume(m_music_volume);
    setSoundVolume(m_sound_volume);
}

cSoundManager::~cSoundManager()
{
    if (!m_disabled)
    {
        try
        {
            if (iSettings* settings = iSettings::getInstance())
            {
                settings->setInt(kSoundSection, kMusicKey, m_music_volume);
                settings->setInt(kSoundSection, kSoundKey, m_sound_volume);
            }
        }
        catch (...)
        {
            logErrorLine("The sound volumes could not be kept in the settings.");
        }
        m_mixer->stopAll();
    }
    // Closing the device frees every sample; sounds deleted later find no mixer and free nothing.
    m_mixer.reset();
}

cSoundManager* cSoundManager::active() { return dynamic_cast<cSoundManager*>(iSoundManager::getInstance()); }

Mixer* cSoundManager::activeMixer()
{
    const cSoundManager* manager = active();
    return manager ? manager->m_mixer.get() : nullptr;
}

std::unique_ptr<cChannel> cSoundManager::playSound(cSound* sound, bool loop, bool start)
{
    if (!sound || m_disabled || m_paused)
        return nullptr;
    const auto handle = m_mixer->play(sound->getSampleId(), Group::Sounds, loop, start);
    return std::make_unique<cChannel>(sound, kSoundGroup, handle);
}

void cSoundManager::playSoundOnce(cSound* sound)
{
    if (!sound || m_disabled || m_paused)
        return;
    m_mixer->play(sound->getSampleId(), Group::Sounds, false, true);
}

std::unique_ptr<cChannel> cSoundManager::playMusic(cSound* sound, bool loop, bool start)
{
    if (!sound || m_disabled)
        return nullptr;
    // During the global pause (a focus switch) the mixer holds the music paused and starts it when the
    // pause ends, so music asked for meanwhile is not lost.
    const auto handle = m_mixer->play(sound->getSampleId(), Group::Music, loop, start);
    return std::make_unique<cChannel>(sound, kMusicGroup, handle);
}

void cSoundManager::setSoundVolume(int volume)
{
    m_sound_volume = clampVolume(volume);
    m_sound_group_volume = groupVolumeOf(m_sound_volume);
    if (!m_disabled)
        m_mixer->setGroupVolume(Group::Sounds, m_sound_group_volume);
}

void cSoundManager::setMusicVolume(int volume)
{
    m_music_volume = clampVolume(volume);
    m_music_group_volume = groupVolumeOf(m_music_volume);
    if (!m_disabled)
        m_mixer->setGroupVolume(Group::Music, m_music_group_volume);
}

void cSoundManager::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!m_disabled)
        m_mixer->setPaused(paused);
}

} // namespace Engine
