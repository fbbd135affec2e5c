#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/cResourceManager.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/PngCodec.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/TempDir.h"

namespace test
{

// The picture in the bytes (any format the engine reads). An empty image, with a failure naming `what`,
// when they cannot be decoded.
inline platform::images::Image decodePicture(const std::string& bytes, const std::string& what)
{
    platform::images::Image image;
    std::string error;
    if (!platform::images::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                       image, error))
    {
        ADD_FAILURE() << what << ": " << error;
        return {};
    }
    return image;
}

// Writes the image as a PNG file.
inline void writePng(const std::filesystem::path& path, const platform::images::Image& image)
{
    std::vector<std::uint8_t> png;
    std::string error;
    if (!platform::images::encodePng(image, png, error))
        ADD_FAILURE() << path << ": " << error;
    writeFile(path, std::string(png.begin(), png.end()));
}

// A picture the build made into the data folder, offered as a shipped file and loaded as a texture through
// the resource manager; `image` gets its pixels. Null, with a failure, when the build did not make it or
// it cannot be decoded.
inline Engine::cTexture* loadShippedPicture(FakeFileManager& files, Engine::cResourceManager& resources,
                                            const std::string& path, platform::images::Image& image)
{
    const std::string bytes = readFile(std::filesystem::path(FARM_DATA_DIR) / path);
    if (bytes.empty())
    {
        ADD_FAILURE() << path << " was not made by the build";
        return nullptr;
    }
    image = decodePicture(bytes, path);
    if (image.rgba.empty())
        return nullptr;
    files.addShipped(path, bytes);
    return Engine::cTexture::get(resources, path);
}

} // namespace test
