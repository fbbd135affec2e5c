/*
 * Exercises the sound manager, its channels and its cached sounds in two ways. Tests on SoundTest
 * run the manager inside this process on a dummy audio driver and read the effects back from the
 * manager and its mixer. Tests on SoundOutput run a probe program in a child process, with the
 * audio driver chosen through its environment, and judge its exit code, printed lines and written
 * files. In the first group the manager is started before a sound is asked for, and a loaded
 * sound's reference is given back with decRef.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/cSoundManager.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "platform/audio/Mixer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

using Engine::cChannel;
using Engine::cSound;
using Engine::cSoundManager;
using Engine::iSoundManager;
using platform::audio::Group;

namespace
{

// The services a sound manager works with: files holding a short tone (about 45 ms) and a long one
// (2 s), in-memory settings and a resource cache. The manager itself is made by each test.
class SoundTest : public ::testing::Test
{
protected:
    SoundTest()
    {
        test::useDummyAudioDriver();
        files.addShipped("sounds/short.wav", test::makeToneWav(2000));
        files.addShipped("sounds/long.wav", test::makeToneWav(88200));
        files.addShipped("sounds/bad.wav", "RIFF, but nothing of a sound follows");
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. The new manager is
    // built before the old pointer is released and two may not exist at once, so a test that
    // starts twice has to reset the first one in between.
    cSoundManager& start()
    {
        manager = std::make_unique<cSoundManager>();
        EXPECT_FALSE(manager->isDisabled()) << manager->getDisabledReason();
        return *manager;
    }

    // A manager whose device cannot be opened.
    cSoundManager& startWithoutDevice()
    {
        manager = std::make_unique<cSoundManager>(
            [](std::string& reason)
            {
                reason = "no audio device in this test";
                return std::unique_ptr<platform::audio::Mixer>();
            });
        return *manager;
    }

    // The caller receives one reference and gives it back with decRef; a channel playing the sound
    // holds another of its own.
    cSound* sound(const std::string& path) { return cSound::get(resources, path); }

    // Tells an ended channel from a paused one: a paused channel is not playing either, so both
    // states have to be false.
    bool endsByItself(const cChannel& channel)
    {
        return test::waitUntil([&] { return !channel.isPlaying() && !channel.isPaused(); });
    }

    int activeChannels() const { return manager->getMixer()->activeChannels(); }

    test::FakeFileManager files;
    test::FakeSettings settings;
    Engine::cResourceManager resources;
    // Declared last and so destroyed first: its destructor writes the volumes back while the
    // settings and the resource cache still exist.
    std::unique_ptr<cSoundManager> manager;
};

// The expected group volumes fit ten times the square root of the clamped volume, cut to a whole
// number: 50 gives 70.7 and so 70, 99 gives 99.5 and so 99, 25 gives exactly 50.
TEST_F(SoundTest, VolumeCurveAndClamping)
{
    cSoundManager& sound = start();
    const struct
    {
        int asked;
        int kept;
        int group;
    } cases[] = {
        {100, 100, 100}, {50, 50, 70}, {25, 25, 50}, {1, 1, 10},      {0, 0, 0},
        {99, 99, 99},    {-5, 0, 0},   {150, 100, 100}, {INT_MIN, 0, 0}, {INT_MAX, 100, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        // The raw value goes in here, so the curve has to clamp for itself and cannot leave that
        // to the setters.
        EXPECT_EQ(cSoundManager::groupVolumeOf(c.asked), c.group);
        sound.setSoundVolume(c.asked);
        EXPECT_EQ(sound.getSoundVolume(), c.kept);
        EXPECT_EQ(sound.getSoundGroupVolume(), c.group);
        EXPECT_EQ(sound.getMixer()->groupVolume(Group::Sounds), c.group);
        sound.setMusicVolume(c.asked);
        EXPECT_EQ(sound.getMusicVolume(), c.kept);
        EXPECT_EQ(sound.getMixer()->groupVolume(Group::Music), c.group);
    }
}

TEST_F(SoundTest, VolumesComeFromTheSettingsAndGoBack)
{
    // Set before start(), as the manager takes its volumes from the settings while it is made.
    settings.setInt(L"Sound", L"Music", 50);
    settings.setInt(L"Sound", L"Sound", 25);
    cSoundManager& sound = start();
    EXPECT_EQ(sound.getMusicVolume(), 50);
    EXPECT_EQ(sound.getMixer()->groupVolume(Group::Music), 70);
    EXPECT_EQ(sound.getSoundVolume(), 25);
    EXPECT_EQ(sound.getMixer()->groupVolume(Group::Sounds), 50);

    sound.setMusicVolume(10);
    sound.setSoundVolume(90);
    // Destruction writes back the user volumes, 10 and 90, and not the group volumes of 31 and 94
    // that the curve makes of them.
    manager.reset();
    int music = -1, effects = -1;
    EXPECT_TRUE(settings.getInt(L"Sound", L"Music", music));
    EXPECT_TRUE(settings.getInt(L"Sound", L"Sound", effects));
    EXPECT_EQ(music, 10);
    EXPECT_EQ(effects, 90);
}

TEST_F(SoundTest, SettingsVolumesOutOfRangeOrAbsent)
{
    settings.setInt(L"Sound", L"Music", -7);
    cSoundManager& sound = start();
    EXPECT_EQ(sound.getMusicVolume(), 0);
    EXPECT_EQ(sound.getSoundVolume(), 100) << "an absent key keeps full volume";
    // The order matters: destruction writes the kept 0 over the -7, so the 250 must be set
    // afterwards, and a second manager can only be made once the first is gone.
    manager.reset();

    settings.setInt(L"Sound", L"Music", 250);
    EXPECT_EQ(start().getMusicVolume(), 100);
}

TEST_F(SoundTest, ChannelHoldsItsSoundAndStopsWhenDeleted)
{
    cSoundManager& manager_ref = start();
    cSound* tone = sound("sounds/long.wav");
    // The second argument loops the sound and the third starts it at once; false there hands out a
    // paused channel.
    auto channel = manager_ref.playSound(tone, true, true);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->getGroup(), iSoundManager::kSoundGroup);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_FALSE(channel->isPaused());
    EXPECT_EQ(tone->getRefCount(), 2);

    channel->pause();
    EXPECT_TRUE(channel->isPaused());
    EXPECT_FALSE(channel->isPlaying());

    // The channel is paused at this point, so deletion has to free its mixer channel and drop its
    // reference in that state too.
    channel.reset();
    EXPECT_EQ(activeChannels(), 0);
    EXPECT_EQ(tone->getRefCount(), 1);
    tone->decRef();
}

TEST_F(SoundTest, PlayVariants)
{
    cSoundManager& sound_manager = start();
    cSound* tone = sound("sounds/short.wav");

    auto held = sound_manager.playSound(tone, false, false);
    EXPECT_TRUE(held->isPaused());
    EXPECT_FALSE(held->isPlaying());

    auto once = sound_manager.playSound(tone, false, true);
    auto looped = sound_manager.playSound(tone, true, true);
    ASSERT_TRUE(endsByItself(*once));
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_TRUE(held->isPaused());

    auto music = sound_manager.playMusic(tone, true, true);
    EXPECT_EQ(music->getGroup(), iSoundManager::kMusicGroup);
    EXPECT_TRUE(music->isPlaying());

    cSound* long_tone = sound("sounds/long.wav");
    // Nothing is handed back for a sound played once, so the mixer's count before and after shows
    // that it started.
    const int before = activeChannels();
    sound_manager.playSoundOnce(long_tone);
    EXPECT_EQ(activeChannels(), before + 1);
    EXPECT_EQ(long_tone->getRefCount(), 1) << "a sound played once keeps no channel";
    long_tone->decRef();

    EXPECT_FALSE(sound_manager.playSound(nullptr, false, true));
    EXPECT_FALSE(sound_manager.playMusic(nullptr, false, true));
    sound_manager.playSoundOnce(nullptr);
    tone->decRef();
}

TEST_F(SoundTest, DeletingAnEndedChannelLeavesTheSoundThatReusedItsMixerChannel)
{
    cSoundManager& sound_manager = start();
    cSound* tone = sound("sounds/short.wav");
    cSound* long_tone = sound("sounds/long.wav");
    auto ended = sound_manager.playSound(tone, false, true);
    ASSERT_TRUE(endsByItself(*ended));
    auto playing = sound_manager.playMusic(long_tone, true, true);
    // The case depends on the mixer giving the freed index out again. Both channels then carry the
    // same index, so the index alone cannot tell the ended sound from the new one.
    ASSERT_EQ(playing->getHandle().index, ended->getHandle().index);

    // Pausing or deleting a channel normally acts on its mixer channel; here both have to notice
    // that something else now plays there.
    ended->pause();
    EXPECT_TRUE(playing->isPlaying());
    ended.reset();
    EXPECT_TRUE(playing->isPlaying());
    tone->decRef();
    long_tone->decRef();
}

TEST_F(SoundTest, PauseHoldsEverythingAndTheResumeRestartsIt)
{
    cSoundManager& sound_manager = start();
    cSound* tone = sound("sounds/long.wav");
    auto playing = sound_manager.playSound(tone, true, true);
    auto held = sound_manager.playSound(tone, true, false);

    sound_manager.setPaused(true);
    EXPECT_TRUE(sound_manager.isPaused());
    EXPECT_TRUE(playing->isPaused());
    const int active = activeChannels();
    EXPECT_FALSE(sound_manager.playSound(tone, true, true)) << "sounds asked for while paused are dropped";
    sound_manager.playSoundOnce(tone);
    EXPECT_EQ(activeChannels(), active);

    // Music asked for during a focus switch starts when the pause ends, unless it was asked paused.
    auto music = sound_manager.playMusic(tone, true, true);
    auto music_held = sound_manager.playMusic(tone, true, false);
    ASSERT_TRUE(music);
    ASSERT_TRUE(music_held);
    EXPECT_TRUE(music->isPaused());
    EXPECT_EQ(sound_manager.getMixer()->channelLevel(music->getHandle()), 0);

    sound_manager.setPaused(true); // unchanged: nothing happens
    // One resume is enough after two calls of setPaused(true): the pause is a state and not a
    // count.
    sound_manager.setPaused(false);
    EXPECT_FALSE(sound_manager.isPaused());
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(sound_manager.getMixer()->channelLevel(music->getHandle()), 128);
    EXPECT_TRUE(held->isPaused());
    EXPECT_TRUE(music_held->isPaused());
    tone->decRef();
}

TEST_F(SoundTest, SoundFilesLoadThroughTheResourceCache)
{
    // A sound holds no sample without an open device, so the manager is made before loading.
    start();
    Engine::iResource* resource = resources.get("Sounds/Short.WAV");
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->getKind(), Engine::ResourceKind::kSound);
    auto* tone = dynamic_cast<cSound*>(resource);
    ASSERT_TRUE(tone);
    EXPECT_TRUE(manager->getMixer()->hasSample(tone->getSampleId()));
    EXPECT_EQ(manager->getMixer()->sampleFrames(tone->getSampleId()), 2000u);

    // Purged while the manager is there: the sample goes with it.
    const platform::audio::SampleId sample = tone->getSampleId();
    // Drops the test's reference so that the purge can delete the sound. The id was copied first
    // because tone dangles after the purge.
    tone->decRef();
    resources.purgeUnreferenced();
    EXPECT_FALSE(manager->getMixer()->hasSample(sample));
}

TEST_F(SoundTest, FilesThatAreNoSoundsFailNamingTheFile)
{
    start();
    // A file that cannot be decoded has to give this message with its path, while for a missing
    // one it is enough that the path appears.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"sounds/bad.wav", "Error loading sound file \"sounds/bad.wav\""},
        {"sounds/missing.ogg", "sounds/missing.ogg"},
    };
    for (const auto& c : cases)
    {
        try
        {
            sound(c.path);
            ADD_FAILURE() << c.path << " loaded";
        }
        catch (const Engine::cString& failure)
        {
            EXPECT_NE(failure.narrow().find(c.expected), std::string::npos) << failure.narrow();
        }
        EXPECT_EQ(resources.lookup(c.path), nullptr) << "a failed load leaves nothing cached";
    }
}

TEST_F(SoundTest, ChannelsAndSoundsOutliveTheManager)
{
    cSoundManager& sound_manager = start();
    cSound* tone = sound("sounds/long.wav");
    auto channel = sound_manager.playMusic(tone, true, true);
    // The channel stays behind with no mixer to ask. It then reports neither playing nor paused,
    // accepts pause(), and still gives its reference back when deleted.
    manager.reset();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_FALSE(channel->isPaused());
    channel->pause();
    channel.reset();
    EXPECT_EQ(tone->getRefCount(), 1);
    tone->decRef();
    resources.purgeUnreferenced();
}

TEST_F(SoundTest, WithoutADeviceTheManagerIsSilent)
{
    // Differs from the 100 the manager starts with, so the test can tell that the value is neither
    // read at the start nor overwritten at the end.
    settings.setInt(L"Sound", L"Music", 30);
    cSoundManager& sound_manager = startWithoutDevice();
    EXPECT_TRUE(sound_manager.isDisabled());
    EXPECT_NE(sound_manager.getDisabledReason().find("no audio device in this test"), std::string::npos);
    EXPECT_EQ(cSoundManager::activeMixer(), nullptr);
    EXPECT_EQ(sound_manager.getMusicVolume(), 100) << "the settings are not read";

    // Sounds still exist, hold no sample and read no file, so even a missing one is no failure.
    cSound* tone = sound("sounds/long.wav");
    cSound* missing = sound("sounds/missing.wav");
    EXPECT_EQ(tone->getSampleId(), 0);
    EXPECT_EQ(files.readCount("sounds/long.wav"), 0);

    EXPECT_FALSE(sound_manager.playSound(tone, true, true));
    EXPECT_FALSE(sound_manager.playMusic(tone, true, true));
    sound_manager.playSoundOnce(tone);

    sound_manager.setSoundVolume(40);
    EXPECT_EQ(sound_manager.getSoundVolume(), 40);
    sound_manager.setPaused(true);
    EXPECT_TRUE(sound_manager.isPaused());
    manager.reset();
    int music = -1;
    settings.getInt(L"Sound", L"Music", music);
    EXPECT_EQ(music, 30);
    EXPECT_FALSE(settings.find(L"Sound", L"Sound")) << "the settings are not written";
    tone->decRef();
    missing->decRef();
}

TEST_F(SoundTest, OneManagerAtATime)
{
    start();
    try
    {
        cSoundManager second;
        ADD_FAILURE() << "a second manager was made";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "Object already exist.");
    }
    // The failed construction must leave the first manager registered as the active one.
    EXPECT_FALSE(manager->isDisabled());
    EXPECT_EQ(cSoundManager::active(), manager.get());
}

// The sound manager in a process of its own (tests/programs/sound_probe.cpp), on a chosen audio driver.
class SoundOutput : public ::testing::Test
{
protected:
    // Runs the probe in the temporary folder; answers its exit code and keeps what it printed.
    int probe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    {
        test::ChildProcess child(std::string(FARM_TEST_PROGRAMS) + "/sound_probe", arguments, environment,
                                 folder.path().string());
        // Output is read to its end before waiting, since a child that fills its output pipe would
        // block and never exit.
        for (std::string line; child.readLine(line);)
            printed += line + "\n";
        const int code = child.wait();
        errors = child.errorOutput();
        return code;
    }

    test::TempDir folder;
    std::string printed;
    std::string errors;
};

// A stretch of the output where something sounds: frames [begin, end) and the root mean square of its
// samples.
struct Stretch
{
    std::size_t begin = 0;
    std::size_t end = 0;
    double rms = 0.0;
};

// Splits 16-bit stereo output into the stretches that sound, apart where at least `gap` frames are silent.
std::vector<Stretch> soundingStretches(const std::string& raw, std::size_t gap)
{
    std::vector<std::int16_t> samples(raw.size() / 2);
    // Joins two bytes, low byte first: 0x34 0x12 becomes 0x1234. The casts to an unsigned type
    // stop a negative char from filling the high byte with ones.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint8_t(raw[2 * i]) | (std::uint8_t(raw[2 * i + 1]) << 8));
    const std::size_t frames = samples.size() / 2;
    std::vector<Stretch> stretches;
    std::size_t last_sound = 0;
    // Needed because last_sound is 0 before anything has sounded; without it a tone that begins
    // within the first gap frames would find no stretch to extend.
    bool open = false;
    for (std::size_t f = 0; f < frames; ++f)
    {
        if (samples[2 * f] == 0 && samples[2 * f + 1] == 0)
            continue;
        // With a gap of 3 and sound at frame 10, frame 13 still joins the stretch (13 - 10 = 3),
        // while frame 14 begins a new one after the silent frames 11 to 13.
        if (!open || f - last_sound > gap)
            stretches.push_back({f, f + 1, 0.0});
        open = true;
        last_sound = f;
        stretches.back().end = f + 1;
    }
    for (Stretch& stretch : stretches)
    {
        double sum = 0.0;
        for (std::size_t i = 2 * stretch.begin; i < 2 * stretch.end; ++i)
            sum += double(samples[i]) * samples[i];
        // Each frame has two samples, hence the factor 2. A stretch holds at least one frame, so
        // the divisor is never zero.
        stretch.rms = std::sqrt(sum / double(2 * (stretch.end - stretch.begin)));
    }
    return stretches;
}

TEST_F(SoundOutput, GroupVolumesSetTheWrittenLevels)
{
    // A 440 Hz tone at half the full level, 0.3 s, played as a sound at user volume 100 and as music at
    // user volume 25: group volumes 100 and 50, so the music comes out at half the sound's level.
    constexpr int kFrames = 13230;
    test::writeFile(folder / "tone.wav", test::makeToneWav(kFrames, 440.0, 0.5));
    const std::string output = (folder / "output.raw").string();
    // SDL's disk driver writes the mixed samples to the named file in place of a sound card, which
    // makes the levels measurable.
    ASSERT_EQ(probe({"levels", (folder / "tone.wav").string(), "100", "25"},
                    {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output}),
              0)
        << printed << errors;
    ASSERT_NE(printed.find("driver disk"), std::string::npos) << printed;

    // A gap of 2205 frames is 50 ms, far longer than the moments a 440 Hz tone spends at zero, so
    // the tone is not split at its zero crossings.
    const std::vector<Stretch> stretches = soundingStretches(test::readFile(output), 2205);
    ASSERT_EQ(stretches.size(), 2u) << printed;
    for (const Stretch& stretch : stretches)
        EXPECT_NEAR(double(stretch.end - stretch.begin), kFrames, 4.0) << "the tone plays once, whole";
    // The root mean square of a sine is its peak divided by the square root of 2: 16383.5 / 1.414
    // is about 11585.
    const double full = 0.5 * 32767.0 / std::sqrt(2.0);
    EXPECT_NEAR(stretches[0].rms, full, full * 0.02);
    EXPECT_NEAR(stretches[1].rms / stretches[0].rms, 0.5, 0.01);
}

TEST_F(SoundOutput, WithoutAnAudioDeviceTheGameRunsSilentAndSaysSo)
{
    // Exit code 0 is part of the check: a driver that cannot be opened is reported, not treated as
    // a failure of the program.
    ASSERT_EQ(probe({"open"}, {"SDL_AUDIODRIVER=nonexistent"}), 0) << printed << errors;
    EXPECT_NE(printed.find("disabled "), std::string::npos) << printed;
    EXPECT_NE(printed.find("nonexistent"), std::string::npos) << "the reason names the driver: " << printed;
    const std::string log = test::readFile(folder / "error.log");
    EXPECT_NE(log.find("the game runs silent"), std::string::npos) << log;
}

} // namespace
