// font_baker: draws the bitmap fonts a manifest describes from TrueType faces, into the engine's font
// files and their textures.
//
//   font_baker <manifest> <face folder> <output folder>
//
// For every font "name" of the manifest it writes name.fnt (the font file) and name.png (its texture)
// under the output folder, whose sub-folders are made as needed, each through a temporary file renamed
// over the target. Exit code 0 when all were written; 1 with a message naming the manifest line
// otherwise; 2 for wrong arguments.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/images/PngCodec.h"
#include "platform/text/FontFace.h"
#include "tools/common/ToolFiles.h"
#include "tools/font_baker/FontBaker.h"
#include "tools/font_baker/FontManifest.h"

namespace
{

bool bake(const font_baker::FontRecipe& recipe, const std::filesystem::path& faces,
          const std::filesystem::path& output, std::string& error)
{
    std::unique_ptr<platform::text::FontFace> face =
        platform::text::FontFace::open((faces / recipe.face_file).string(), recipe.pixels, error);
    if (!face)
        return false;
    font_baker::BakedFont baked;
    std::vector<std::uint8_t> png;
    return font_baker::bakeFont(*face, recipe.ranges, baked, error) &&
           platform::images::encodePng(baked.texture, png, error) &&
           tools::writeFile(output / (recipe.name + ".png"), png, error) &&
           tools::writeFile(output / (recipe.name + ".fnt"), baked.font_file, error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: font_baker <manifest> <face folder> <output folder>\n";
        return 2;
    }
    const std::filesystem::path manifest = argv[1];
    std::string text;
    if (!tools::readText(manifest, text))
    {
        std::cerr << manifest.string() << ": cannot be read\n";
        return 1;
    }
    std::vector<font_baker::FontRecipe> fonts;
    std::string error;
    if (!font_baker::parseManifest(text, fonts, error))
    {
        std::cerr << manifest.string() << ": " << error << "\n";
        return 1;
    }
    for (const font_baker::FontRecipe& recipe : fonts)
        if (!bake(recipe, argv[2], argv[3], error))
        {
            std::cerr << manifest.string() << ": line " << recipe.line << ": " << error << "\n";
            return 1;
        }
    return 0;
}
