// Fuzz target of the picture decoders: any bytes, recognised by content as PNG, JNG, DDS, JPEG, BMP or
// TGA, must either decode to width x height x 4 bytes of pixels within the size limits or fail with a
// reason, never crash, hang or read past the bytes given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/images/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the size, so that a read past the end is reported even for inputs libFuzzer
    // keeps inside a larger buffer.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    platform::images::Image image;
    std::string error;
    if (platform::images::decodeImage(bytes.get(), size, image, error))
    {
        std::string limit_error;
        if (!platform::images::checkImageSize(image.width, image.height, limit_error) ||
            image.rgba.size() != std::size_t(image.width) * image.height * 4)
            std::abort();
    }
    else if (error.empty())
    {
        std::abort();
    }
    return 0;
}
