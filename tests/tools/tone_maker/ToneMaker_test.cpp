/*
 * Runs the tone generator as a separate program on small manifests and judges it by its exit code,
 * its error text and the files it leaves. The fixture's run writes the manifest into the test's
 * own folder, waits for the child and keeps its error output; output then reads a result back, so
 * it belongs after run. WAV bytes go through Wav, which checks the header and measures peaks and
 * crossings, while the Ogg result is decoded by the platform mixer. Expected lengths follow from
 * 44100 samples a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

// Little-endian read that needs at + 3 inside bytes. Going through uint8_t matters where char is
// signed: a byte of 0xFF would otherwise widen to 0xFFFFFFFF and swamp the higher bytes.
std::uint32_t u32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

std::uint16_t u16(const std::string& bytes, std::size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

// A WAV file as the generator writes it: the header checked, the samples read.
struct Wav
{
    std::vector<std::int16_t> samples;

    explicit Wav(const std::string& bytes)
    {
        EXPECT_GE(bytes.size(), 44u);
        // EXPECT_GE only records the failure and carries on, so this return keeps the header reads
        // below from running past a short file.
        if (bytes.size() < 44)
            return;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        // The RIFF size leaves out its own tag and size field, 8 bytes; the data size further down
        // leaves out the whole 44-byte header.
        EXPECT_EQ(u32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(bytes, 20), 1) << "PCM";
        EXPECT_EQ(u16(bytes, 22), 1) << "mono";
        EXPECT_EQ(u32(bytes, 24), 44100u);
        EXPECT_EQ(u16(bytes, 34), 16) << "bits per sample";
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_EQ(u32(bytes, 40), bytes.size() - 44);
        for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
            samples.push_back(std::int16_t(u16(bytes, at)));
    }

    // Largest magnitude in [begin, end), clipped to the samples there are, so a window past the
    // end gives 0.
    int peak(std::size_t begin, std::size_t end) const
    {
        int most = 0;
        for (std::size_t i = begin; i < end && i < samples.size(); ++i)
            most = std::max(most, std::abs(int(samples[i])));
        return most;
    }

    // Sign changes from below zero to zero or above: one per period of a tone.
    int risingCrossings(std::size_t begin, std::size_t end) const
    {
        int count = 0;
        // Starting at begin + 1 keeps both samples of a pair inside the window. A tone that starts
        // at zero has no negative sample before its first rise, so the count can be one short of
        // its periods.
        for (std::size_t i = begin + 1; i < end && i < samples.size(); ++i)
            count += samples[i - 1] < 0 && samples[i] >= 0;
        return count;
    }
};

// Runs the generator on a manifest of the given text, writing into a fresh folder.
class ToneMaker : public ::testing::Test
{
protected:
    // An empty argument list stands for the usual pair, manifest and output folder. The manifest
    // is written in either case, even when the arguments given do not point to it.
    int run(const std::string& manifest_text, std::vector<std::string> arguments = {})
    {
        test::writeFile(folder / "sounds.txt", manifest_text);
        if (arguments.empty())
            arguments = {(folder / "sounds.txt").string(), (folder / "out").string()};
        test::ChildProcess child(std::string(FARM_BINARY_DIR) + "/tool_programs/tone_maker", arguments);
        const int code = child.wait();
        errors = child.errorOutput();
        return code;
    }

    std::string output(const std::string& name) { return test::readFile(folder / "out" / name); }

    test::TempDir folder;
    std::string errors;
};

TEST_F(ToneMaker, NotesFollowOneAnotherAtTheirPitchAndLevel)
{
    // 440 Hz for 0.5 s, a rest of 0.1 s, then A5 (880 Hz) for 0.25 s, without fades.
    ASSERT_EQ(run("tone.wav sine 0.5 0 440:500 -:100 A5:250\n"), 0) << errors;
    const Wav wav(output("tone.wav"));
    ASSERT_EQ(wav.samples.size(), 22050u + 4410u + 11025u);
    // Half of 32767 is about 16384. 440 Hz for 0.5 s makes 220 periods, and so does 880 Hz for
    // 0.25 s after the rest.
    EXPECT_NEAR(wav.peak(0, 22050), 16384, 40);
    EXPECT_NEAR(wav.risingCrossings(0, 22050), 220, 1);
    EXPECT_EQ(wav.peak(22050, 26460), 0) << "the rest is silent";
    EXPECT_NEAR(wav.risingCrossings(26460, 37485), 220, 1);
}

TEST_F(ToneMaker, NotesFadeInAndOut)
{
    ASSERT_EQ(run("soft.wav square 1 10 1000:100\n"), 0) << errors;
    const Wav wav(output("soft.wav"));
    // 100 ms is 4410 samples and a 10 ms fade is 441, so the full level is expected from 441 up to
    // 4410 - 441 = 3969.
    ASSERT_EQ(wav.samples.size(), 4410u);
    EXPECT_EQ(wav.samples.front(), 0);
    EXPECT_EQ(wav.samples.back(), 0);
    EXPECT_LT(wav.peak(0, 100), 32767 / 4) << "rising over the first 441 samples";
    EXPECT_EQ(wav.peak(441, 3969), 32767);
}

TEST_F(ToneMaker, WavesAndTheMusicLoopDecodeAtTheirLength)
{
    ASSERT_EQ(run("a/noise.wav noise 0.3 5 1000:200\n"
                  "b/bell.wav bell 0.6 2 E5:300\n"
                  "loop.ogg triangle 0.4 20 C4:250 G4:250\n"),
              0)
        << errors;
    EXPECT_EQ(Wav(output("a/noise.wav")).samples.size(), 8820u);
    const Wav bell(output("b/bell.wav"));
    EXPECT_GT(bell.peak(0, 2000), 4 * bell.peak(11000, 13230)) << "a bell dies away";

    test::useDummyAudioDriver();
    std::string reason;
    auto mixer = platform::audio::Mixer::open(reason);
    // Must stop the test on failure, because the mixer is dereferenced below.
    ASSERT_TRUE(mixer) << reason;
    const std::string ogg = output("loop.ogg");
    ASSERT_EQ(ogg.substr(0, 4), "OggS");
    std::string error;
    const auto sample =
        mixer->loadSample(reinterpret_cast<const std::uint8_t*>(ogg.data()), ogg.size(), error);
    ASSERT_NE(sample, 0) << error;
    EXPECT_EQ(mixer->sampleFrames(sample), 22050u);
}

TEST_F(ToneMaker, TheSameManifestMakesTheSameFiles)
{
    const std::string manifest = "n.wav noise 0.5 0 1000:50\nm.ogg saw 0.3 5 300:200\n";
    ASSERT_EQ(run(manifest), 0) << errors;
    // Both runs write into the same out folder, so the first results are held in memory before the
    // second run replaces them.
    const std::string noise = output("n.wav");
    const std::string music = output("m.ogg");
    ASSERT_EQ(run(manifest), 0) << errors;
    EXPECT_EQ(output("n.wav"), noise);
    EXPECT_EQ(output("m.ogg"), music);
}

TEST_F(ToneMaker, BadLinesAreReportedAndNothingIsWritten)
{
    const struct
    {
        const char* line;
        const char* reason;
    } cases[] = {
        {"x.wav sine 0.5 0", "expected"},
        {"x.mp3 sine 0.5 0 440:10", ".wav or .ogg"},
        {"../x.wav sine 0.5 0 440:10", "\"..\""},
        {"/x.wav sine 0.5 0 440:10", "relative"},
        {"x.wav sinus 0.5 0 440:10", "unknown wave"},
        {"x.wav sine 1.5 0 440:10", "level"},
        {"x.wav sine 0.5 -3 440:10", "fade"},
        {"x.wav sine 0.5 0 440", "note"},
        {"x.wav sine 0.5 0 H4:10", "note"},
        {"x.wav sine 0.5 0 5:10", "note"},
        {"x.wav sine 0.5 0 440:0", "note"},
        {"x.wav sine 0.5 0 440:40000 440:30000", "60 s"},
        {"ok.wav sine 0.5 0 440:10", "listed twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(std::string("ok.wav sine 0.5 0 440:10\n# comment\n") + c.line + "\n"), 1);
        EXPECT_NE(errors.find("line 3"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(folder / "out" / "ok.wav")) << "written before the whole manifest was read";
    }
}

TEST_F(ToneMaker, WrongArgumentsAndMissingManifest)
{
    // Wrong usage exits with 2, while a manifest that cannot be read exits with 1 like a bad line
    // does.
    EXPECT_EQ(run("", {"only-one"}), 2);
    EXPECT_EQ(run("", {(folder / "absent.txt").string(), (folder / "out").string()}), 1);
    EXPECT_NE(errors.find("cannot read"), std::string::npos) << errors;
}

} // namespace
