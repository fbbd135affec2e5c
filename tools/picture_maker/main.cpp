// picture_maker: writes the placeholder pictures a manifest describes as PNG or JPEG files.
//
//   picture_maker <manifest> <output folder>
//
// Every picture is written (through a temporary file renamed over the target) under the output folder,
// whose sub-folders are made as needed. Exit code 0 when all were written; 1 with a message naming the
// manifest line otherwise; 2 for wrong arguments.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "platform/images/PngCodec.h"
#include "tools/common/ToolFiles.h"
#include "tools/picture_maker/PictureManifest.h"
#include "tools/picture_maker/PicturePainter.h"

namespace
{

constexpr int kJpegQuality = 92;

bool encodePicture(const picture_maker::PictureRecipe& recipe, std::vector<std::uint8_t>& out,
                   std::string& error)
{
    platform::images::Image image = picture_maker::paintPicture(recipe);
    if (!picture_maker::isJpegPath(recipe.path))
        return platform::images::encodePng(image, out, error);
    // JPEG keeps no alpha: the picture is laid over black, so clear parts become black.
    for (std::size_t at = 0; at + 3 < image.rgba.size(); at += 4)
    {
        const unsigned alpha = image.rgba[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel)
            image.rgba[at + channel] = std::uint8_t((image.rgba[at + channel] * alpha + 127) / 255);
        image.rgba[at + 3] = 255;
    }
    return platform::images::encodeJpeg(image, kJpegQuality, out, error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: picture_maker <manifest> <output folder>\n";
        return 2;
    }
    const std::filesystem::path manifest = argv[1];
    const std::filesystem::path output = argv[2];
    std::string text;
    if (!tools::readText(manifest, text))
    {
        std::cerr << manifest.string() << ": cannot be read\n";
        return 1;
    }
    std::vector<picture_maker::PictureRecipe> pictures;
    std::string error;
    if (!picture_maker::parseManifest(text, pictures, error))
    {
        std::cerr << manifest.string() << ": " << error << "\n";
        return 1;
    }
    for (const picture_maker::PictureRecipe& recipe : pictures)
    {
        std::vector<std::uint8_t> bytes;
        if (!encodePicture(recipe, bytes, error) || !tools::writeFile(output / recipe.path, bytes, error))
        {
            std::cerr << manifest.string() << ": line " << recipe.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
