#pragma once

#include "platform/audio/Mixer.h"

namespace Engine
{

class cSound;

// One started sound, made by the sound manager and owned by the caller. It holds a reference on its
// sound for its whole life; deleting it stops the sound.
//
// The channel keeps the mixer's handle of its start. Once the sound has ended and the mixer channel
// plays something else, the handle is stale: the channel then reports itself ended and touches
// nothing. A channel that outlives its sound manager behaves the same way.
class cChannel
{
public:
    // Takes a reference on the sound. group: iSoundManager::kSoundGroup or kMusicGroup. An empty
    // handle (the mixer refused the start) makes a channel that is neither playing nor paused.
    cChannel(cSound* sound, int group, const platform::audio::ChannelHandle& handle);
    // Stops the sound (when the handle is still current) and releases the reference.
    virtual ~cChannel();
    cChannel(const cChannel&) = delete;
    cChannel& operator=(const cChannel&) = delete;

    // Playing and not paused.
    bool isPlaying() const;
    // Paused, by pause(), by a start without start, or by the manager's global pause; also true
    // while the manager is disabled.
    bool isPaused() const;
    // Pauses the sound; there is no resume (the global pause's end leaves it paused, too).
    void pause();

    int getGroup() const { return m_group; }
    cSound* getSound() const { return m_sound; }
    const platform::audio::ChannelHandle& getHandle() const { return m_handle; }

private:
    platform::audio::ChannelHandle m_handle;
    cSound* m_sound = nullptr;
    int m_group = 0;
};

} // namespace Engine
