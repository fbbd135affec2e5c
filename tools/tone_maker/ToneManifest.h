#pragma once

#include <string>
#include <vector>

namespace tone_maker
{

enum class Wave
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise,
    Bell, // a sine that dies away over the note
};

enum class Format
{
    Wav, // 16-bit PCM
    Ogg, // Ogg Vorbis
};

// One note: a frequency (0 for a rest) held for a length.
struct Note
{
    double frequency = 0.0; // Hz
    int length_ms = 0;
};

// One sound of the manifest.
struct ToneRecipe
{
    int line = 0;     // in the manifest, for messages
    std::string path; // relative to the output folder, "/" separators
    Format format = Format::Wav;
    Wave wave = Wave::Sine;
    double level = 0.0; // peak amplitude, 0..1
    int fade_ms = 0;    // fade in and out of each note
    std::vector<Note> notes;
};

// The sound manifest, a text file: one sound per line,
//
//   path wave level fade_ms note...
//
// path: relative, "/" separators, ending in ".wav" or ".ogg", no "." or ".." parts; wave: sine, square,
// triangle, saw, noise or bell; level: 0 to 1; fade_ms: 0 to 1000; each note "pitch:length_ms" with the
// pitch a frequency in Hz (20 to 20000), a note name (C4, F#3, Bb5; A4 is 440 Hz) or "-" for a rest, and
// the length 1 to 60000 ms. The whole sound lasts at most 60 s. Blank lines and lines beginning with "#"
// are skipped. A path may appear once.
//
// False with "line N: reason" in error at the first bad line.
bool parseManifest(const std::string& text, std::vector<ToneRecipe>& out, std::string& error);

// A pitch field: true with the frequency in Hz (0 for a rest) in out.
bool parsePitch(const std::string& field, double& out);

} // namespace tone_maker
