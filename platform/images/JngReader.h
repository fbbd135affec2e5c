#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/images/Image.h"

namespace platform::images
{

// The eight bytes every JNG file begins with.
inline constexpr std::uint8_t kJngSignature[8] = {0x8B, 0x4A, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A JNG file in memory (a JPEG colour picture, 8-bit samples, with an optional alpha channel stored either
// as deflated grey samples of 1, 2, 4, 8 or 16 bits with row filters, or as a grey JPEG) to RGBA8.
//
// Chunks: JHDR first, JDAT (the colour JPEG, split over any number of chunks), IDAT or JDAA (the alpha),
// IEND last; every chunk's length is checked against the bytes left and its CRC is checked; other chunks
// are skipped. 12-bit colour is refused; of a file with both 8- and 12-bit colour (JSEP) the 8-bit picture
// is used. False with the reason in error.
bool decodeJng(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

} // namespace platform::images
