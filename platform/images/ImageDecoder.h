#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/images/Image.h"

namespace platform::images
{

enum class ImageFormat
{
    Unknown,
    Png,
    Jng,
    Pvr, // recognised, never decoded
    Dds,
    Jpeg,
    Bmp,
    Tga,
};

// The format of a picture file, from its first bytes alone (the file name plays no part), tested in this
// order: PNG or JNG signature; "PVR!" at offset 44 of more than 48 bytes; "DDS "; a JPEG start-of-image
// marker; "BM"; then whatever has a plausible TGA header; else Unknown.
ImageFormat detectImageFormat(const std::uint8_t* bytes, std::size_t size);

// "PNG", "JNG", ... ("unknown" for Unknown).
const char* imageFormatName(ImageFormat format);

// Decodes a picture file in memory to RGBA8 with the decoder its content selects. False with a reason
// that names the format in error: an unknown format, "PVR pictures are not supported", or what the
// format's decoder found wrong (damage, data cut short, a size over the limits of Image.h).
bool decodeImage(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

} // namespace platform::images
