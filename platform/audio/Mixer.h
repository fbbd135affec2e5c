#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform::audio
{

// The two channel groups. Every channel belongs to the group it was started in, and takes that
// group's volume.
enum class Group
{
    Sounds = 1,
    Music = 2,
};

enum class ChannelStatus
{
    Stopped, // never started, ended, stopped, or the handle is stale
    Playing,
    Paused,
};

// One started sound: the mixer channel it plays on and the serial number of that start. Serial
// numbers are unique for the whole process, so once the channel has been started again (by anyone,
// in this mixer or a later one) the old handle is stale and every operation on it does nothing.
struct ChannelHandle
{
    int index = -1;
    std::uint64_t serial = 0;

    bool empty() const { return index < 0; }
};

// A decoded sample, as loadSample() hands it out; 0 is no sample. Numbers are unique for the whole
// process, so a number kept past the mixer that gave it out never names another sample.
using SampleId = int;

// The sound output: the default audio device with a fixed number of mixer channels, samples decoded
// whole into memory, two channel groups with their volumes, and a global pause.
//
// All calls come from one thread (the engine's). The device's own thread only mixes: nothing here
// installs a callback into it, so the channel bookkeeping needs no locks. At most one mixer is open
// at a time (the underlying library is process-wide).
class Mixer
{
public:
    // Output format asked of the device.
    static constexpr int kFrequency = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kMixerChannels = 32;

    // Opens the default audio device. Null when there is none (no driver, no device, a mixer already
    // open); `reason` then says why.
    static std::unique_ptr<Mixer> open(std::string& reason);

    // Stops everything, frees every sample and closes the device.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The audio driver in use ("dummy", "disk", "pulseaudio", ...) and the device's format.
    const std::string& driverName() const { return m_driver; }
    int frequency() const { return m_frequency; }
    int outputChannels() const { return m_output_channels; }

    // Decodes a whole WAV or Ogg Vorbis file held in memory, converted to the device's format. 0 on
    // failure, with `error` saying why.
    SampleId loadSample(const std::uint8_t* bytes, std::size_t size, std::string& error);
    // Frees a sample, stopping the channels that play it; an unknown number is ignored.
    void unloadSample(SampleId sample);
    bool hasSample(SampleId sample) const;
    // The sample's length in frames of the device's format (0 for an unknown number).
    std::size_t sampleFrames(SampleId sample) const;

    // Starts a sample on a free channel of the group's volume, looped forever or once. start false,
    // or a global pause, leaves it paused before any of it is heard: a channel held by the global
    // pause starts when the pause ends, one started paused stays paused. An empty handle when the
    // sample is unknown or every channel is busy.
    ChannelHandle play(SampleId sample, Group group, bool loop, bool start);

    ChannelStatus status(const ChannelHandle& channel) const;
    // Pauses a playing channel; the end of the global pause leaves it paused.
    void pause(const ChannelHandle& channel);
    // Resumes a channel paused by pause() or started paused (while the global pause lasts, it
    // starts when the pause ends).
    void resume(const ChannelHandle& channel);
    void stop(const ChannelHandle& channel);
    void stopAll();

    // Group volume 0..100 (clamped); applied at once to the group's channels.
    void setGroupVolume(Group group, int volume);
    int groupVolume(Group group) const;
    // The channel's current mixing level, 0..128 (0 for a stale or empty handle).
    int channelLevel(const ChannelHandle& channel) const;

    // The global pause: every channel stops where it is; ending it resumes the channels that were
    // not paused by themselves.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // How many channels are started and not yet ended (paused ones included).
    int activeChannels() const;

    // 0..100 to the mixer's 0..128.
    static int mixingLevel(int volume);

private:
    // What this mixer knows of one mixer channel: the last start on it.
    struct Slot
    {
        std::uint64_t serial = 0;
        Group group = Group::Sounds;
        // Paused by pause() or started paused: the end of the global pause leaves it alone.
        bool held = false;
        // Started silent (paused at once) and not resumed since: its level stays 0 until it is.
        bool muted = false;
    };

    Mixer(std::string driver, int frequency, int output_channels);
    // The slot when the handle is the channel's current start, else null.
    Slot* current(const ChannelHandle& channel);
    const Slot* current(const ChannelHandle& channel) const;
    int freeChannel() const;
    void resumeChannel(int index, Slot& slot);

    std::string m_driver;
    int m_frequency = 0;
    int m_output_channels = 0;
    std::vector<Slot> m_slots;
    std::map<SampleId, Mix_Chunk*> m_samples;
    int m_group_volume[2] = {100, 100};
    bool m_paused = false;
};

} // namespace platform::audio
