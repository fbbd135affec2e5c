#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/Image.h"

namespace platform::images
{

// A baseline or progressive JPEG in memory (colour, grey, CMYK or YCCK) to RGBA8 with opaque alpha; grey
// pictures give equal red, green and blue, CMYK ones the paper colour under their inks (inverted ink
// values when the file has an Adobe marker, as Adobe's tools write them). False with the reason in error
// for data that are not a JPEG, a damaged or cut-short one, or a picture over the size limits.
bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

// The image (alpha ignored) as a baseline colour JPEG of the quality (1..100). False with the reason in
// error.
bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out, std::string& error);

// The same from grey samples, one byte per pixel, rows from the top (a JPEG of one component).
bool encodeGreyJpeg(unsigned width, unsigned height, const std::vector<std::uint8_t>& grey, int quality,
                    std::vector<std::uint8_t>& out, std::string& error);

} // namespace platform::images
