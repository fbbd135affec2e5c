// picture_maker: writes the placeholder pictures a manifest describes as PNG files.
//
//   picture_maker <manifest> <output folder>
//
// Every picture is written (through a temporary file renamed over the target) under the output folder,
// whose sub-folders are made as needed. Exit code 0 when all were written; 1 with a message naming the
// manifest line otherwise; 2 for wrong arguments.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/images/PngCodec.h"
#include "tools/common/ToolFiles.h"
#include "tools/picture_maker/PictureManifest.h"
#include "tools/picture_maker/PicturePainter.h"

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
    std::vector<picture_maker::PictureSpec> pictures;
    std::string error;
    if (!picture_maker::parseManifest(text, pictures, error))
    {
        std::cerr << manifest.string() << ": " << error << "\n";
        return 1;
    }
    for (const picture_maker::PictureSpec& spec : pictures)
    {
        std::vector<std::uint8_t> png;
        if (!platform::images::encodePng(picture_maker::paintPicture(spec), png, error) ||
            !tools::writeFileAtomically(output / spec.path, png, error))
        {
            std::cerr << manifest.string() << ": line " << spec.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
