#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/Image.h"

namespace platform::images
{

// A PNG file in memory to RGBA8 (every colour type and depth; palettes and transparency become alpha,
// 16-bit samples keep their high byte, gamma and colour chunks are ignored). False with the reason in
// error for data that are not a complete PNG, a damaged one, or a picture over the size limits.
bool decodePng(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error);

// The image as an 8-bit RGBA PNG file. False with the reason in error when it cannot be written.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error);

} // namespace platform::images
