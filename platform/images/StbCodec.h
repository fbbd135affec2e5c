#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/images/Image.h"

namespace platform::images
{

// Whether the bytes begin like a TGA file: a header of known image type, colour-map type and pixel depth.
bool looksLikeTga(const std::uint8_t* bytes, std::size_t size);

// A TGA file in memory (true-colour, grey or colour-mapped, plain or run-length encoded) to RGBA8. The
// header and the pixel data (every run of a run-length encoded file) are checked against the bytes there
// are before the pixels are decoded. False with the reason in error.
bool decodeTga(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

// A BMP file in memory (1 to 32 bits per pixel, uncompressed or with bit-field masks; top-down or
// bottom-up) to RGBA8. Uncompressed pixel data are checked against the bytes there are. Run-length
// encoded BMP files are refused. False with the reason in error.
bool decodeBmp(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

} // namespace platform::images
