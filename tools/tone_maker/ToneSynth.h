#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/tone_maker/ToneManifest.h"

namespace tone_maker
{

// Every sound is mono at this rate.
constexpr int kSampleRate = 44100;

// The sound's samples, -1..1: the notes one after another, each as long as its length (rounded to whole
// samples), faded in and out over fade_ms (at most half the note), at the peak level. The noise wave is
// the same on every run.
std::vector<float> renderTone(const ToneRecipe& recipe);

// A WAV file: 16-bit PCM, mono, kSampleRate.
std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples);

// An Ogg Vorbis file, mono, kSampleRate, the same on every run. False with the reason in error when the
// encoder refuses.
bool encodeOgg(const std::vector<float>& samples, std::vector<std::uint8_t>& out, std::string& error);

} // namespace tone_maker
