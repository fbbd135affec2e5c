// svg_rasteriser: draws one picture of the art folder from its SVG source into the data folder.
//
//   svg_rasteriser <art folder> <source.svg> <output.png|output.jpg> [<dependency file>]
//
// The picture is drawn at the size its <svg> element states and written as an RGBA PNG, or as an
// opaque JPEG when the output ends in ".jpg" (clear parts over black), through a temporary file renamed
// over the target. The dependency file, when asked for, lists in make's syntax every file the picture was
// built from, so that the build draws it again when a shared piece changes. Exit code 0 when the picture
// was written; 1 with a message naming the file and line otherwise; 2 for wrong arguments.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "platform/images/PngCodec.h"
#include "tools/common/ToolFiles.h"
#include "tools/svg_rasteriser/SvgRenderer.h"
#include "tools/svg_rasteriser/SvgSource.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kJpegQuality = 92;

bool isJpegPath(const fs::path& path)
{
    return path.extension() == ".jpg";
}

bool encode(platform::images::Image& image, const fs::path& output, std::vector<std::uint8_t>& bytes,
            std::string& error)
{
    if (!isJpegPath(output))
        return platform::images::encodePng(image, bytes, error);
    // JPEG keeps no alpha: the picture is laid over black.
    for (std::size_t at = 0; at + 3 < image.rgba.size(); at += 4)
    {
        const unsigned alpha = image.rgba[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel)
            image.rgba[at + channel] = std::uint8_t((image.rgba[at + channel] * alpha + 127) / 255);
        image.rgba[at + 3] = 255;
    }
    return platform::images::encodeJpeg(image, kJpegQuality, bytes, error);
}

bool drawsSomething(const platform::images::Image& image)
{
    for (std::size_t at = 3; at < image.rgba.size(); at += 4)
        if (image.rgba[at] != 0)
            return true;
    return false;
}

std::string dependencyRule(const fs::path& output, const fs::path& source, const std::vector<fs::path>& used)
{
    std::string rule = fs::absolute(output).string() + ": " + fs::absolute(source).string();
    for (const fs::path& file : used)
        rule += " \\\n  " + file.string();
    return rule + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::cerr << "usage: svg_rasteriser <art folder> <source.svg> <output.png|output.jpg> [<dependency "
                     "file>]\n";
        return 2;
    }
    const fs::path art_root = argv[1], source_path = argv[2], output = argv[3];
    svg_rasteriser::SvgSource source;
    std::string error;
    if (!svg_rasteriser::readSvgSource(art_root, source_path, source, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    platform::images::Image image;
    std::vector<std::uint8_t> bytes;
    if (!svg_rasteriser::renderSvg(source, art_root, image, error))
    {
        std::cerr << source_path.string() << ": " << error << "\n";
        return 1;
    }
    if (!drawsSomething(image))
    {
        std::cerr << source_path.string() << ": draws nothing: every pixel is clear\n";
        return 1;
    }
    if (!encode(image, output, bytes, error) || !tools::writeFile(output, bytes, error))
    {
        std::cerr << source_path.string() << ": " << error << "\n";
        return 1;
    }
    if (argc == 5)
    {
        const std::string rule = dependencyRule(output, source_path, source.used_files);
        if (!tools::writeFile(argv[4], std::vector<std::uint8_t>(rule.begin(), rule.end()), error))
        {
            std::cerr << error << "\n";
            return 1;
        }
    }
    return 0;
}
