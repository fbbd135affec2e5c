/*
 * Renders a recipe to float samples and packs such samples into a complete WAV or Ogg Vorbis file
 * held in memory. Rendering works note by note, with waveAt giving the raw shape and renderTone
 * applying fade and level. The two encoders are alternatives that take the same mono samples.
 * Nothing depends on time or a random source, so equal recipes render to equal samples.
 */
#include "tools/tone_maker/ToneSynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tone_maker
{
namespace
{

// Expects phase in [0, 1), the position within one cycle, and progress from 0 towards 1 across the
// note. Results stay within -1..1.
double waveAt(Wave wave, double phase, double progress, std::uint32_t& noise)
{
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(2.0 * std::numbers::pi * phase);
    case Wave::Square:
        return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle:
        // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
        return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Wave::Saw:
        return 2.0 * phase - 1.0;
    case Wave::Noise:
        // The unsigned product wraps modulo 2^32 by design. The top 24 bits, divided by 2^23, span
        // 0 to just under 2, so the result lies in [-1, 1).
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 23) - 1.0;
    case Wave::Bell:
        // The decay follows progress, not time, so a bell of any length ends near exp(-4), about
        // 0.018 of its start.
        return std::sin(2.0 * std::numbers::pi * phase) * std::exp(-4.0 * progress);
    }
    return 0.0;
}

// Lowest byte first, as WAV requires: 44100 is 0xAC44 and becomes 44 AC 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    // Byte by byte: a range insert of the four bytes makes GCC 12 warn of an overflow that cannot happen.
    for (int n = 0; n < 4; ++n)
        out.push_back(std::uint8_t(tag[n]));
}

void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<float> renderTone(const ToneRecipe& recipe)
{
    std::vector<float> samples;
    // The state lives outside the note loop, so successive noise notes continue the sequence
    // instead of repeating it.
    std::uint32_t noise = 0x2545F491u;
    for (const Note& note : recipe.notes)
    {
        const long count = std::lround(double(note.length_ms) * kSampleRate / 1000.0);
        // The cap at half the note keeps the two ramps from overlapping. A 1 ms note has 44
        // samples, so a 10 ms fade of 441 samples shrinks to 22.
        const long fade =
            std::min<long>(std::lround(double(recipe.fade_ms) * kSampleRate / 1000.0), count / 2);
        for (long i = 0; i < count; ++i)
        {
            // Rests are decided before the wave is looked at, so a noise note needs a pitch above
            // 0 to sound, though its value ignores the pitch.
            if (note.frequency <= 0.0)
            {
                samples.push_back(0.0f);
                continue;
            }
            // Computed afresh from i, so rounding errors do not add up over a long note. Removing
            // the whole cycles leaves the fraction waveAt needs.
            double phase = note.frequency * double(i) / kSampleRate;
            phase -= std::floor(phase);
            double gain = 1.0;
            // The first and last samples get gain 0, which avoids clicks where notes meet. A fade
            // of 0 skips the division.
            if (fade > 0)
                gain = std::min({1.0, double(i) / double(fade), double(count - 1 - i) / double(fade)});
            const double value = waveAt(recipe.wave, phase, double(i) / double(count), noise);
            samples.push_back(float(std::clamp(value * gain * recipe.level, -1.0, 1.0)));
        }
    }
    return samples;
}

std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples)
{
    const std::uint32_t data_bytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    putU32(out, 36 + data_bytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, 1); // mono
    putU32(out, kSampleRate);
    putU32(out, kSampleRate * 2); // bytes per second
    putU16(out, 2);               // bytes per frame
    putU16(out, 16);              // bits per sample
    putTag(out, "data");
    putU32(out, data_bytes);
    for (float sample : samples)
    {
        // Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767.
        const long value = std::lround(std::clamp(double(sample), -1.0, 1.0) * 32767.0);
        putU16(out, std::uint16_t(std::int16_t(value)));
    }
    return out;
}

bool encodeOgg(const std::vector<float>& samples, std::vector<std::uint8_t>& out, std::string& error)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, 0.5f) != 0)
    {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refuses mono at 44100 Hz";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "tone_maker");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x746f6e65); // a fixed serial number keeps the output the same on every run

    out.clear();
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    // Flushing here ends the header pages, since Vorbis requires audio to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    constexpr std::size_t kBlock = 1024;
    std::size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        // done never passes the size, so the subtraction cannot wrap. 2500 samples go in as 1024,
        // 1024 and 452, then a pass with 0 ends the stream; empty input starts with that pass.
        const std::size_t count = std::min(kBlock, samples.size() - done);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            std::copy(samples.begin() + long(done), samples.begin() + long(done + count), buffer[0]);
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        // One write may complete no block or several, so everything ready is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                // A page points into memory owned by the stream, so its bytes are copied out
                // before the next stream call.
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    appendPage(out, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // The block and the DSP state are cleared before info, because the DSP state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

} // namespace tone_maker
