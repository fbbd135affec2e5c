/*
 * Ties one started sound to the mixer of the active sound manager. The methods look the mixer up
 * afresh and hand it the handle kept from the start, so a channel stores no mixer pointer and
 * leaves the mixer alone when none is active.
 */
#include "engine/devices/cChannel.h"

#include "engine/devices/cSound.h"
#include "engine/devices/cSoundManager.h"

namespace Engine
{

using platform::audio::ChannelStatus;

cChannel::cChannel(cSound* sound, int group, const platform::audio::ChannelHandle& handle)
    : m_handle(handle), m_sound(sound), m_group(group)
{
    if (m_sound)
        m_sound->addRef();
}

cChannel::~cChannel()
{
    if (platform::audio::Mixer* mixer = cSoundManager::activeMixer())
        mixer->stop(m_handle);
    if (m_sound)
        m_sound->decRef();
}

bool cChannel::isPlaying() const
{
    const platform::audio::Mixer* mixer = cSoundManager::activeMixer();
    return mixer && mixer->status(m_handle) == ChannelStatus::Playing;
}

bool cChannel::isPaused() const
{
    // The disabled manager is asked before the mixer, so even a channel with an empty handle
    // reports paused then.
    if (const cSoundManager* manager = cSoundManager::active(); manager && manager->isDisabled())
        return true;
    const platform::audio::Mixer* mixer = cSoundManager::activeMixer();
    return mixer && mixer->status(m_handle) == ChannelStatus::Paused;
}

void cChannel::pause()
{
    if (platform::audio::Mixer* mixer = cSoundManager::activeMixer())
        mixer->pause(m_handle);
}

} // namespace Engine
