#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/images/Image.h"

namespace platform::images
{

// The first level of a DDS file in memory to RGBA8: block-compressed DXT1 (with its one-bit alpha), DXT2
// and DXT3 (explicit 4-bit alpha), DXT4 and DXT5 (interpolated alpha) decoded in software (DXT2 and DXT4
// hold colours multiplied by alpha, which are divided back), and uncompressed pixels of 8, 16, 24 or 32 bits
// described by channel masks (RGB, RGBA, luminance, luminance-alpha, alpha only). Of a cube map or a volume
// the first face or slice is read. The header and the level's data are checked against the bytes there
// are. False with the reason in error (among them: "DX10" files and other four-character codes).
bool decodeDds(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

} // namespace platform::images
