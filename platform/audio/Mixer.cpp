#include "platform/audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <utility>

namespace platform::audio
{
namespace
{

// Frames per device buffer: about 23 ms at 44.1 kHz.
constexpr int kBufferFrames = 1024;

// The library behind the mixer keeps its state process-wide.
bool g_open = false;
// Serial numbers of channel starts and sample numbers, never reused within the process.
std::uint64_t g_last_serial = 0;
SampleId g_last_sample = 0;

std::string sdlError(const char* fallback)
{
    const char* text = SDL_GetError();
    return text && *text ? std::string(text) : std::string(fallback);
}

int groupIndex(Group group) { return group == Group::Music ? 1 : 0; }

} // namespace

int Mixer::mixingLevel(int volume)
{
    volume = std::clamp(volume, 0, 100);
    return (volume * MIX_MAX_VOLUME + 50) / 100;
}

std::unique_ptr<Mixer> Mixer::open(std::string& reason)
{
    if (g_open)
    {
        reason = "the sound output is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        reason = "no audio driver could be started: " + sdlError("unknown reason");
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0)
    {
        reason = "the audio device could not be opened: " + sdlError("unknown reason");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Ogg Vorbis samples are decoded by a library loaded on demand; asking for it now only moves that
    // work to the start. A missing decoder shows later as a sample that does not load.
    Mix_Init(MIX_INIT_OGG);
    // The mixer stamps a paused channel with the tick count and reads a stamp of 0 as "not paused", so
    // a channel paused within the first millisecond after start-up would play on. Let the clock move.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();

    std::unique_ptr<Mixer> mixer(new Mixer(driver ? driver : "", frequency, channels));
    const int allocated = Mix_AllocateChannels(kMixerChannels);
    mixer->m_slots.resize(std::size_t(std::max(allocated, 0)));
    Mix_Volume(-1, MIX_MAX_VOLUME);
    g_open = true;
    return mixer;
}

Mixer::Mixer(std::string driver, int frequency, int output_channels)
    : m_driver(std::move(driver)), m_frequency(frequency), m_output_channels(output_channels)
{
}

Mixer::~Mixer()
{
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : m_samples)
        Mix_FreeChunk(chunk);
    m_samples.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

SampleId Mixer::loadSample(const std::uint8_t* bytes, std::size_t size, std::string& error)
{
    if (!bytes || size == 0)
    {
        error = "the file is empty";
        return 0;
    }
    if (size > std::size_t(INT32_MAX))
    {
        error = "the file is too large";
        return 0;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes, int(size));
    if (!source)
    {
        error = sdlError("out of memory");
        return 0;
    }
    // The loader closes the source (freesrc 1) whether it succeeds or not.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1);
    if (!chunk)
    {
        error = sdlError("not a WAV or Ogg Vorbis sound");
        return 0;
    }
    if (chunk->alen == 0)
    {
        Mix_FreeChunk(chunk);
        error = "the sound holds no samples";
        return 0;
    }
    const SampleId id = ++g_last_sample;
    m_samples.emplace(id, chunk);
    return id;
}

void Mixer::unloadSample(SampleId sample)
{
    auto found = m_samples.find(sample);
    if (found == m_samples.end())
        return;
    // Frees the chunk only after halting every channel that plays it.
    Mix_FreeChunk(found->second);
    m_samples.erase(found);
}

bool Mixer::hasSample(SampleId sample) const { return m_samples.count(sample) != 0; }

std::size_t Mixer::sampleFrames(SampleId sample) const
{
    auto found = m_samples.find(sample);
    if (found == m_samples.end() || m_output_channels <= 0)
        return 0;
    return found->second->alen / (2u * unsigned(m_output_channels));
}

Mixer::Slot* Mixer::current(const ChannelHandle& channel)
{
    if (channel.index < 0 || std::size_t(channel.index) >= m_slots.size() || channel.serial == 0)
        return nullptr;
    Slot& slot = m_slots[std::size_t(channel.index)];
    return slot.serial == channel.serial ? &slot : nullptr;
}

const Mixer::Slot* Mixer::current(const ChannelHandle& channel) const
{
    return const_cast<Mixer*>(this)->current(channel);
}

int Mixer::freeChannel() const
{
    // Only this thread starts channels, so one found free stays free until it is started here. A
    // paused channel counts as playing and is never taken.
    for (std::size_t i = 0; i < m_slots.size(); ++i)
    {
        if (!Mix_Playing(int(i)))
            return int(i);
    }
    return -1;
}

ChannelHandle Mixer::play(SampleId sample, Group group, bool loop, bool start)
{
    auto found = m_samples.find(sample);
    if (found == m_samples.end())
        return {};
    const int index = freeChannel();
    if (index < 0)
        return {};

    // A channel that must not be heard yet starts at level 0 and is paused at once, so that the
    // device cannot mix any of it in between.
    const bool silent = !start || m_paused;
    Mix_Volume(index, silent ? 0 : mixingLevel(groupVolume(group)));
    if (Mix_PlayChannel(index, found->second, loop ? -1 : 0) < 0)
        return {};
    if (silent)
        Mix_Pause(index);

    Slot& slot = m_slots[std::size_t(index)];
    slot.serial = ++g_last_serial;
    slot.group = group;
    slot.held = !start;
    slot.muted = silent;
    return {index, slot.serial};
}

ChannelStatus Mixer::status(const ChannelHandle& channel) const
{
    if (!current(channel) || !Mix_Playing(channel.index))
        return ChannelStatus::Stopped;
    return Mix_Paused(channel.index) ? ChannelStatus::Paused : ChannelStatus::Playing;
}

void Mixer::pause(const ChannelHandle& channel)
{
    Slot* slot = current(channel);
    if (!slot || !Mix_Playing(channel.index))
        return;
    slot->held = true;
    Mix_Pause(channel.index);
}

void Mixer::resumeChannel(int index, Slot& slot)
{
    if (slot.muted)
    {
        Mix_Volume(index, mixingLevel(groupVolume(slot.group)));
        slot.muted = false;
    }
    Mix_Resume(index);
}

void Mixer::resume(const ChannelHandle& channel)
{
    Slot* slot = current(channel);
    if (!slot || !Mix_Playing(channel.index))
        return;
    slot->held = false;
    if (!m_paused)
        resumeChannel(channel.index, *slot);
}

void Mixer::stop(const ChannelHandle& channel)
{
    if (current(channel))
        Mix_HaltChannel(channel.index);
}

void Mixer::stopAll() { Mix_HaltChannel(-1); }

void Mixer::setGroupVolume(Group group, int volume)
{
    volume = std::clamp(volume, 0, 100);
    m_group_volume[groupIndex(group)] = volume;
    const int level = mixingLevel(volume);
    for (std::size_t i = 0; i < m_slots.size(); ++i)
    {
        const Slot& slot = m_slots[i];
        if (slot.serial != 0 && slot.group == group && !slot.muted && Mix_Playing(int(i)))
            Mix_Volume(int(i), level);
    }
}

int Mixer::groupVolume(Group group) const { return m_group_volume[groupIndex(group)]; }

int Mixer::channelLevel(const ChannelHandle& channel) const
{
    if (!current(channel))
        return 0;
    return Mix_Volume(channel.index, -1);
}

void Mixer::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
    {
        const int index = int(i);
        if (!Mix_Playing(index))
            continue;
        if (paused)
            Mix_Pause(index);
        else if (!m_slots[i].held)
            resumeChannel(index, m_slots[i]);
    }
}

int Mixer::activeChannels() const { return Mix_Playing(-1); }

} // namespace platform::audio
