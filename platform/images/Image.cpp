/*
 * Bounds the size of a picture before any pixels exist, then gives it a zeroed buffer. The check
 * comes first because the allocation tests nothing itself.
 */
#include "platform/images/Image.h"

namespace platform::images
{

bool checkImageSize(std::uint64_t width, std::uint64_t height, std::string& error)
{
    if (width == 0 || height == 0)
    {
        error = "the picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    // Refuses huge sides before they are multiplied. A side at the limit can still fail below:
    // 8192x8192 needs exactly 256 MiB and passes, 16384x16384 needs 1 GiB.
    if (width > kMaxSide || height > kMaxSide)
    {
        error = "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) +
                "; each side may be at most " + std::to_string(kMaxSide) + " pixels)";
        return false;
    }
    // Both sides are at most 2^14 here, so the product cannot overflow 64 bits.
    if (width * height * 4 > kMaxBytes)
    {
        error = "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) +
                " needs more than " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB)";
        return false;
    }
    return true;
}

void allocateImage(Image& image, unsigned width, unsigned height)
{
    image.width = width;
    image.height = height;
    // assign also clears the pixels of a reused image.
    image.rgba.assign(std::size_t(width) * height * 4, 0);
}

} // namespace platform::images
