#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/Image.h"

namespace Engine
{

// Screenshots: pictures of the frame written as JPEG files of quality 80.

inline constexpr int kScreenshotQuality = 80;

// A device-independent bitmap as the screenshot writer takes it: rows bottom-up, each padded to a
// multiple of 4 bytes (24 bits: B, G, R; 32 bits: B, G, R, unused; 16 bits: X1R5G5B5 words).
struct sBitmapInfo
{
    int width = 0;
    int height = 0; // positive: rows bottom-up
    int bitCount = 24;
};

// Bytes in one input row of the bitmap.
std::size_t bitmapRowBytes(const sBitmapInfo& info);

// The bitmap's rows as R, G, B bytes, top row first. 16-bit channels c become 0 for 0, 255 for 31, else
// 8 c + 8. Bit counts 1, 4 and 8 convert nothing and succeed; other counts fail with "Invalid bitmap bit
// count"; no rows or no description fail with "Invalid input data". rows must hold height rows.
bool convertBitmapRows(std::string* error, const std::uint8_t* rows, const sBitmapInfo* info,
                       std::vector<std::uint8_t>& out);

// The bitmap as a JPEG file of quality 80 at the path (written whole or not at all). False with the
// reason in error ("Invalid input data", "Cannot open <path>", ...); false at once without an error output.
bool saveScreenshotJpeg(const std::uint8_t* rows, const sBitmapInfo* info, const std::string& path,
                        std::string* error);

// RGBA pixels as the bytes of a JPEG of quality 80.
bool encodeScreenshot(const platform::images::Image& image, std::vector<std::uint8_t>& jpeg,
                      std::string& error);

} // namespace Engine
