/*
 * Turns manifest text into recipes, one line at a time, and stops at the first line that breaks a
 * rule. Each line is split into words, and each word goes to a strict field parser that must
 * accept it whole. The number, wave and pitch parsers set their output only on success and give no
 * message, so parseManifest words the error and puts the line number in front. Recipes of earlier
 * lines stay in the output when a later line fails.
 */
#include "tools/tone_maker/ToneManifest.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace tone_maker
{
namespace
{

// Bounds a single note as well as the sum of a sound's notes.
constexpr int kMaxLengthMs = 60000;

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool parseWave(const std::string& field, Wave& out)
{
    static const struct
    {
        const char* name;
        Wave wave;
    } kWaves[] = {{"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
                  {"saw", Wave::Saw},   {"noise", Wave::Noise},   {"bell", Wave::Bell}};
    for (const auto& entry : kWaves)
    {
        if (field == entry.name)
        {
            out = entry.wave;
            return true;
        }
    }
    return false;
}

// A whole decimal number in [low, high].
bool parseInt(const std::string& field, int low, int high, int& out)
{
    if (field.empty() || field.size() > 9)
        return false;
    for (char c : field)
        if (c < '0' || c > '9')
            return false;
    const int value = std::atoi(field.c_str());
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

// strtod stops at the first character it cannot use, so "0.5x" leaves end short of the field's end
// and fails. The finite test turns away "inf", "nan" and values too large for a double.
bool parseNumber(const std::string& field, double& out)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    if (end != field.c_str() + field.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool validPath(const std::string& path, std::string& error)
{
    // This test also rejects an empty path, which makes the call to front() below valid.
    if (!endsWith(path, ".wav") && !endsWith(path, ".ogg"))
    {
        error = "the file \"" + path + "\" must end in .wav or .ogg";
        return false;
    }
    if (path.front() == '/' || path.find('\\') != std::string::npos)
    {
        error = "the file \"" + path + "\" must be a relative path with \"/\" separators";
        return false;
    }
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
    {
        if (part.empty() || part == "." || part == "..")
        {
            error = "the file \"" + path + "\" has an empty, \".\" or \"..\" part";
            return false;
        }
    }
    return true;
}

} // namespace

bool parsePitch(const std::string& field, double& out)
{
    if (field == "-")
    {
        out = 0.0;
        return true;
    }
    if (!field.empty() && field[0] >= 'A' && field[0] <= 'G')
    {
        // Semitones of the letters from C.
        static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
        // The table is indexed from 'A', while octaves start at C, hence 9 and 11 for A and B.
        int semitone = kOffsets[field[0] - 'A'];
        std::size_t at = 1;
        // An accidental moves one semitone and steps past its character, so the octave digit comes
        // next. It may cross the octave: Cb4 gives 59, the same as B3.
        if (at < field.size() && (field[at] == '#' || field[at] == 'b'))
            semitone += field[at++] == '#' ? 1 : -1;
        int octave = 0;
        if (!parseInt(field.substr(at), 0, 9, octave))
            return false;
        // A4 gives 12 * 5 + 9 = 69 and so exactly 440 Hz; Bb5 gives 12 * 6 + 10 = 82, about 932.3
        // Hz.
        const int midi = 12 * (octave + 1) + semitone;
        out = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        return true;
    }
    double hertz = 0.0;
    if (!parseNumber(field, hertz) || hertz < 20.0 || hertz > 20000.0)
        return false;
    out = hertz;
    return true;
}

bool parseManifest(const std::string& text, std::vector<ToneRecipe>& out, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> paths;
    int number = 0;
    auto failure = [&](const std::string& reason)
    {
        error = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // Only a "#" that begins the first word marks a comment, so the one in F#3 is left alone.
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words.size() < 5)
            return failure("expected: path wave level fade_ms note...");

        ToneRecipe recipe;
        recipe.line = number;
        recipe.path = words[0];
        // validPath leaves a bare reason in error. Passing error back in works because failure
        // builds the whole new string before it assigns.
        if (!validPath(recipe.path, error))
            return failure(error);
        // Paths are compared as exact text, so names that differ only in case count as different.
        if (!paths.insert(recipe.path).second)
            return failure("the file \"" + recipe.path + "\" is listed twice");
        recipe.format = endsWith(recipe.path, ".ogg") ? Format::Ogg : Format::Wav;
        if (!parseWave(words[1], recipe.wave))
            return failure("unknown wave \"" + words[1] + "\" (sine, square, triangle, saw, noise, bell)");
        if (!parseNumber(words[2], recipe.level) || recipe.level < 0.0 || recipe.level > 1.0)
            return failure("the level \"" + words[2] + "\" is not a number from 0 to 1");
        if (!parseInt(words[3], 0, 1000, recipe.fade_ms))
            return failure("the fade \"" + words[3] + "\" is not a whole number of ms from 0 to 1000");

        long total_ms = 0;
        for (std::size_t i = 4; i < words.size(); ++i)
        {
            const std::string& word = words[i];
            // The split is at the first colon: "C4:250" gives "C4" and "250". A second colon would
            // land in the length and fail its digit test.
            const std::size_t colon = word.find(':');
            Note note;
            if (colon == std::string::npos || !parsePitch(word.substr(0, colon), note.frequency) ||
                !parseInt(word.substr(colon + 1), 1, kMaxLengthMs, note.length_ms))
                return failure("the note \"" + word + "\" is not pitch:length_ms");
            total_ms += note.length_ms;
            recipe.notes.push_back(note);
        }
        // Each note may pass alone and the sum still be too long: two notes of 40000 ms make
        // 80000.
        if (total_ms > kMaxLengthMs)
            return failure("the sound lasts longer than 60 s");
        out.push_back(std::move(recipe));
    }
    return true;
}

} // namespace tone_maker
