// tone_maker: writes the short generated sounds a manifest describes as WAV or Ogg Vorbis files.
//
//   tone_maker <manifest> <output folder>
//
// Every sound is written (through a temporary file renamed over the target) under the output folder,
// whose sub-folders are made as needed. Nothing is written unless the whole manifest reads. Exit code 0
// when all were written; 1 with a message naming the manifest line otherwise; 2 for wrong arguments.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/ToolFiles.h"
#include "tools/tone_maker/ToneManifest.h"
#include "tools/tone_maker/ToneSynth.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tone_maker <manifest> <output folder>\n";
        return 2;
    }
    const std::filesystem::path manifest = argv[1];
    const std::filesystem::path output = argv[2];
    std::string text;
    if (!tools::readText(manifest, text))
    {
        std::cerr << "tone_maker: cannot read " << manifest.string() << "\n";
        return 1;
    }
    std::vector<tone_maker::ToneRecipe> recipes;
    std::string error;
    if (!tone_maker::parseManifest(text, recipes, error))
    {
        std::cerr << manifest.string() << ": " << error << "\n";
        return 1;
    }
    for (const tone_maker::ToneRecipe& recipe : recipes)
    {
        const std::vector<float> samples = tone_maker::renderTone(recipe);
        std::vector<std::uint8_t> bytes;
        if (recipe.format == tone_maker::Format::Wav)
            bytes = tone_maker::encodeWav(samples);
        else if (!tone_maker::encodeOgg(samples, bytes, error))
        {
            std::cerr << manifest.string() << ": line " << recipe.line << ": " << error << "\n";
            return 1;
        }
        if (!tools::writeFile(output / recipe.path, bytes, error))
        {
            std::cerr << manifest.string() << ": line " << recipe.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
