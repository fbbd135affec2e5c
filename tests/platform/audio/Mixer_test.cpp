/*
 * Plays generated tones through the audio mixer and checks the channel states, levels and sample
 * numbers it reports. The fixture opens a new mixer for each test and loads two samples; a test
 * then starts channels with play and uses the returned handles to pause, resume, stop or query
 * them. A handle pairs a channel index with a serial, so a channel can be reused without old
 * handles reaching its new sound. Only one mixer may be open at a time, so a test that wants a
 * second one must close the fixture's first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "tests/support/SoundFixtures.h"

using platform::audio::ChannelHandle;
using platform::audio::ChannelStatus;
using platform::audio::Group;
using platform::audio::Mixer;
using platform::audio::SampleId;

namespace
{

// A mixer on SDL's dummy driver, with a short tone (about 45 ms) and a long one (2 s) loaded.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver has to be chosen before the mixer opens its device.
        test::useDummyAudioDriver();
        std::string reason;
        mixer = Mixer::open(reason);
        // Fatal, because load goes through this pointer; after a fatal failure here the test body
        // is not run.
        ASSERT_TRUE(mixer) << reason;
        short_tone = load(test::makeToneWav(2000));
        long_tone = load(test::makeToneWav(88200));
        ASSERT_NE(short_tone, 0);
        ASSERT_NE(long_tone, 0);
    }

    // Reports a failed load without ending the test, since a fatal assertion cannot stand in a
    // function that returns a value. The caller then gets 0, which is no sample's number.
    SampleId load(const std::string& bytes)
    {
        std::string error;
        const SampleId id =
            mixer->loadSample(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
        EXPECT_NE(id, 0) << error;
        return id;
    }

    // Polls the status, as playback goes on in its own time. Meant for channels started without
    // looping; a looping one stays active until it is stopped.
    bool endsByItself(const ChannelHandle& channel)
    {
        return test::waitUntil([&] { return mixer->status(channel) == ChannelStatus::Stopped; });
    }

    std::unique_ptr<Mixer> mixer;
    SampleId short_tone = 0;
    SampleId long_tone = 0;
};

TEST_F(MixerTest, DecodedSamplesTakeTheDeviceRate)
{
    // 11025 Hz mono: converted to the device's 44100 Hz, four frames for each.
    const SampleId slow = load(test::makeToneWav(1000, 440.0, 0.5, 11025));
    // The conversion may give a few frames more or less than 1000 * 4, hence the tolerance. The
    // long tone is already at the device's rate and must keep its exact count.
    EXPECT_NEAR(double(mixer->sampleFrames(slow)), 4000.0, 8.0);
    EXPECT_EQ(mixer->sampleFrames(long_tone), 88200u);
}

TEST_F(MixerTest, BadFilesAreRefusedWithAReason)
{
    const std::string wav = test::makeToneWav(100);
    // In the usual 44-byte WAV header, 20 bytes end right after the format chunk's own header, and
    // 36 bytes end just before the data chunk.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is no sound at all, just a few words of text"},
        {"cut header", wav.substr(0, 20)},
        {"riff without data", wav.substr(0, 36)},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(mixer->loadSample(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), error), 0)
            << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(MixerTest, OnceEndsAndLoopGoesOn)
{
    // The third argument of play asks for looping; the fourth starts the channel at once, while
    // false leaves it paused until resume.
    const ChannelHandle once = mixer->play(short_tone, Group::Sounds, false, true);
    const ChannelHandle loop = mixer->play(short_tone, Group::Sounds, true, true);
    ASSERT_FALSE(once.empty());
    ASSERT_FALSE(loop.empty());
    EXPECT_NE(once.index, loop.index);
    ASSERT_TRUE(endsByItself(once));
    EXPECT_EQ(mixer->status(loop), ChannelStatus::Playing);
    mixer->stop(loop);
    EXPECT_EQ(mixer->status(loop), ChannelStatus::Stopped);
    EXPECT_EQ(mixer->activeChannels(), 0);
}

TEST_F(MixerTest, StaleHandleNeverTouchesTheReusedChannel)
{
    const ChannelHandle old_start = mixer->play(short_tone, Group::Sounds, false, true);
    ASSERT_TRUE(endsByItself(old_start));
    // Long and looping, so that it cannot end by itself while the stale handle is tried on it.
    const ChannelHandle new_start = mixer->play(long_tone, Group::Sounds, true, true);
    ASSERT_EQ(new_start.index, old_start.index) << "the freed channel is taken again";
    ASSERT_NE(new_start.serial, old_start.serial);

    EXPECT_EQ(mixer->status(old_start), ChannelStatus::Stopped);
    EXPECT_EQ(mixer->channelLevel(old_start), 0);
    mixer->pause(old_start);
    EXPECT_EQ(mixer->status(new_start), ChannelStatus::Playing);
    mixer->stop(old_start);
    EXPECT_EQ(mixer->status(new_start), ChannelStatus::Playing);
}

TEST_F(MixerTest, HandlesOfAClosedMixerAreStaleInTheNextOne)
{
    const ChannelHandle before = mixer->play(long_tone, Group::Sounds, true, true);
    // The old mixer must be closed first: assigning straight from open would call it while the old
    // one still lives, and it would be refused.
    mixer.reset();
    std::string reason;
    mixer = Mixer::open(reason);
    ASSERT_TRUE(mixer) << reason;
    const SampleId tone = load(test::makeToneWav(88200));
    ASSERT_NE(tone, long_tone) << "sample numbers are not reused";
    EXPECT_FALSE(mixer->hasSample(long_tone));

    const ChannelHandle after = mixer->play(tone, Group::Sounds, true, true);
    // Both handles name the same channel index, so only the serial can tell them apart; it must
    // therefore differ from one mixer to the next.
    ASSERT_EQ(after.index, before.index);
    mixer->stop(before);
    EXPECT_EQ(mixer->status(after), ChannelStatus::Playing);
}

TEST_F(MixerTest, ChannelStartedPausedStaysPausedThroughTheGlobalPause)
{
    const ChannelHandle held = mixer->play(long_tone, Group::Sounds, true, false);
    const ChannelHandle playing = mixer->play(long_tone, Group::Sounds, true, true);
    EXPECT_EQ(mixer->status(held), ChannelStatus::Paused);
    EXPECT_EQ(mixer->channelLevel(held), 0) << "nothing of it may be heard before it is resumed";

    mixer->setPaused(true);
    EXPECT_EQ(mixer->status(playing), ChannelStatus::Paused);
    // A channel's own pause and the global one are kept apart: ending the global pause frees only
    // the channel that was not itself paused.
    mixer->setPaused(false);
    EXPECT_EQ(mixer->status(playing), ChannelStatus::Playing);
    EXPECT_EQ(mixer->status(held), ChannelStatus::Paused);

    mixer->resume(held);
    EXPECT_EQ(mixer->status(held), ChannelStatus::Playing);
    EXPECT_EQ(mixer->channelLevel(held), 128);
}

TEST_F(MixerTest, PausedChannelStaysPausedWhenTheGlobalPauseEnds)
{
    const ChannelHandle channel = mixer->play(long_tone, Group::Music, true, true);
    mixer->pause(channel);
    mixer->setPaused(true);
    mixer->setPaused(false);
    EXPECT_EQ(mixer->status(channel), ChannelStatus::Paused);
}

TEST_F(MixerTest, StartDuringTheGlobalPauseWaitsForItsEnd)
{
    mixer->setGroupVolume(Group::Music, 50);
    mixer->setPaused(true);
    const ChannelHandle started = mixer->play(long_tone, Group::Music, true, true);
    const ChannelHandle held = mixer->play(long_tone, Group::Music, true, false);
    EXPECT_EQ(mixer->status(started), ChannelStatus::Paused);
    EXPECT_EQ(mixer->channelLevel(started), 0);

    // A resume asked for during the pause also waits for its end.
    const ChannelHandle resumed = mixer->play(long_tone, Group::Music, true, false);
    mixer->resume(resumed);
    EXPECT_EQ(mixer->status(resumed), ChannelStatus::Paused);

    mixer->setPaused(false);
    EXPECT_EQ(mixer->status(started), ChannelStatus::Playing);
    // Half volume gives 128 * 50 / 100 = 64. The volume was set before the start, and the level
    // read 0 as long as the pause lasted.
    EXPECT_EQ(mixer->channelLevel(started), 64);
    EXPECT_EQ(mixer->status(resumed), ChannelStatus::Playing);
    EXPECT_EQ(mixer->status(held), ChannelStatus::Paused);
}

TEST_F(MixerTest, GroupVolumeReachesOnlyItsOwnChannels)
{
    const ChannelHandle sound = mixer->play(long_tone, Group::Sounds, true, true);
    const ChannelHandle music = mixer->play(long_tone, Group::Music, true, true);
    mixer->setGroupVolume(Group::Sounds, 50);
    EXPECT_EQ(mixer->channelLevel(sound), 64);
    EXPECT_EQ(mixer->channelLevel(music), 128);

    // A later start takes its group's volume, whatever the channel played before.
    mixer->stop(sound);
    const ChannelHandle music_again = mixer->play(long_tone, Group::Music, true, true);
    // The test means something only if the music lands on the channel that last played at level
    // 64.
    ASSERT_EQ(music_again.index, sound.index);
    EXPECT_EQ(mixer->channelLevel(music_again), 128);
}

TEST_F(MixerTest, GroupVolumeIsClamped)
{
    const struct
    {
        int asked;
        int kept;
        int level;
    } cases[] = {{-20, 0, 0}, {0, 0, 0}, {1, 1, 1}, {50, 50, 64}, {100, 100, 128}, {250, 100, 128}};
    // Levels are volume * 128 / 100 rounded down: 1 gives 1.28, so 1. mixingLevel is given the
    // unclamped number and must limit it itself, so 250 gives 128 and not 320.
    for (const auto& c : cases)
    {
        mixer->setGroupVolume(Group::Music, c.asked);
        EXPECT_EQ(mixer->groupVolume(Group::Music), c.kept) << c.asked;
        EXPECT_EQ(Mixer::mixingLevel(c.asked), c.level) << c.asked;
    }
    EXPECT_EQ(mixer->groupVolume(Group::Sounds), 100);
}

TEST_F(MixerTest, UnloadingASampleStopsItsChannels)
{
    const ChannelHandle channel = mixer->play(long_tone, Group::Sounds, true, true);
    mixer->unloadSample(long_tone);
    EXPECT_EQ(mixer->status(channel), ChannelStatus::Stopped);
    EXPECT_FALSE(mixer->hasSample(long_tone));
    EXPECT_TRUE(mixer->play(long_tone, Group::Sounds, false, true).empty());
    mixer->unloadSample(long_tone); // a second time: nothing
    // Sample number 0 stands for no sample, so it gets an empty handle just as an unloaded one
    // does.
    EXPECT_TRUE(mixer->play(0, Group::Sounds, false, true).empty());
}

TEST_F(MixerTest, NoChannelLeftGivesAnEmptyHandle)
{
    std::vector<ChannelHandle> channels;
    for (int i = 0; i < Mixer::kMixerChannels; ++i)
    {
        // Every second channel starts paused, which shows that a paused channel is taken as much
        // as a playing one.
        channels.push_back(mixer->play(long_tone, Group::Sounds, true, i % 2 == 0));
        ASSERT_FALSE(channels.back().empty()) << i;
    }
    EXPECT_TRUE(mixer->play(long_tone, Group::Sounds, true, true).empty());
    // Channel 5 is one of the paused ones. Once stopped it is the only free channel, so the next
    // start must get its index.
    mixer->stop(channels[5]);
    EXPECT_EQ(mixer->play(long_tone, Group::Sounds, true, true).index, channels[5].index);
}

TEST_F(MixerTest, OnlyOneMixerAtATime)
{
    std::string reason;
    // The fixture's mixer is still open here, so this open must return nothing and give the
    // reason.
    EXPECT_FALSE(Mixer::open(reason));
    EXPECT_NE(reason.find("already open"), std::string::npos) << reason;
}

} // namespace
