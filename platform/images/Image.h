#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::images
{

// A decoded picture: RGBA8, four bytes per pixel in the order red, green, blue, alpha, rows from the top,
// no padding between rows.
struct Image
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;
};

// The largest picture any decoder accepts: each side at most kMaxSide pixels and width x height x 4 at
// most kMaxBytes, so that a damaged or hostile header cannot make a decoder allocate without bound.
inline constexpr std::uint64_t kMaxSide = 16384;
inline constexpr std::uint64_t kMaxBytes = 256ull * 1024 * 1024;

// True when a picture of the size may be decoded; otherwise false with the reason in error. The product is
// computed in 64 bits, so any 32-bit width and height can be checked.
bool checkImageSize(std::uint64_t width, std::uint64_t height, std::string& error);

// Sizes the image for width x height pixels, all zero. The size must have passed checkImageSize.
void allocateImage(Image& image, unsigned width, unsigned height);

} // namespace platform::images
