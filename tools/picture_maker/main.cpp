// picture_maker: writes the placeholder pictures a manifest describes as PNG files.
//
//   picture_maker <manifest> <output folder>
//
// Every picture is written (through a temporary file renamed over the target) under the output folder,
// whose sub-folders are made as needed. Exit code 0 when all were written; 1 with a message naming the
// manifest line otherwise; 2 for wrong arguments.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/images/PngCodec.h"
#include "tools/picture_maker/PictureManifest.h"
#include "tools/picture_maker/PicturePainter.h"

namespace
{

bool readText(const std::filesystem::path& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream text;
    text << file.rdbuf();
    out = text.str();
    return !file.bad();
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code)
    {
        error = "cannot make the folder " + path.parent_path().string() + ": " + code.message();
        return false;
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.close();
        if (!file)
        {
            std::filesystem::remove(temporary, code);
            error = "cannot write " + path.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + path.string() + ": " + code.message();
        return false;
    }
    return true;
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
    if (!readText(manifest, text))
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
            !writeFile(output / spec.path, png, error))
        {
            std::cerr << manifest.string() << ": line " << spec.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
