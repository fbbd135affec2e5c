/*
 * Turns a bitmap's rows into a JPEG file. The rows are first converted to tightly packed RGB with
 * the top row first, then widened to RGBA for the encoder, and the encoded bytes are written
 * through an atomic file. Failures come back as false with a text, not as exceptions from the file
 * writing.
 */
#include "engine/devices/graphics/Screenshot.h"

#include <exception>

#include "engine/kernel/cAtomicFile.h"
#include "platform/images/JpegCodec.h"

namespace Engine
{

std::size_t bitmapRowBytes(const sBitmapInfo& info)
{
    const std::size_t width = info.width > 0 ? std::size_t(info.width) : 0;
    switch (info.bitCount)
    {
    case 16:
        // An odd width gains one pixel to reach a multiple of 4 bytes: width 3 takes 8 bytes.
        return (width + (width & 1)) * 2;
    case 24:
        // Rounds up to a multiple of 4: width 5 needs 15 bytes and takes 16.
        return (width * 3 + 3) / 4 * 4;
    case 32:
        return width * 4;
    default:
        return 0;
    }
}

namespace
{

std::uint8_t expandFive(unsigned channel)
{
    if (channel == 0)
        return 0;
    // 31 needs its own case because 8 * 31 + 8 is 256, which would wrap to 0 in a byte.
    if (channel == 31)
        return 255;
    return static_cast<std::uint8_t>(8 * channel + 8);
}

bool screenshotFailed(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool convertBitmapRows(std::string* error, const std::uint8_t* rows, const sBitmapInfo* info,
                       std::vector<std::uint8_t>& out)
{
    if (!rows || !info || info->width <= 0 || info->height <= 0)
        return screenshotFailed(error, "Invalid input data");
    const int bits = info->bitCount;
    // out is not touched here; saveScreenshotJpeg recognises this case by its still empty vector.
    if (bits == 1 || bits == 4 || bits == 8)
        return true;
    if (bits != 16 && bits != 24 && bits != 32)
        return screenshotFailed(error, "Invalid bitmap bit count");
    std::string size_error;
    // Runs before the sizes are multiplied and the output is allocated.
    if (!platform::images::checkImageSize(std::uint64_t(info->width), std::uint64_t(info->height),
                                          size_error))
        return screenshotFailed(error, "Invalid input data");

    const std::size_t width = std::size_t(info->width);
    const std::size_t height = std::size_t(info->height);
    const std::size_t in_row = bitmapRowBytes(*info);
    out.assign(width * height * 3, 0);
    for (std::size_t j = 0; j < height; ++j)
    {
        // Flips the picture: with height 3, output row 0 reads input row 2.
        const std::uint8_t* in = rows + (height - 1 - j) * in_row;
        std::uint8_t* to = &out[j * width * 3];
        for (std::size_t x = 0; x < width; ++x, to += 3)
        {
            if (bits == 16)
            {
                // The word 0x7FE0 has red 31, green 31 and blue 0, and becomes 255, 255, 0.
                const unsigned word = unsigned(in[x * 2]) | (unsigned(in[x * 2 + 1]) << 8);
                to[0] = expandFive((word >> 10) & 31);
                to[1] = expandFive((word >> 5) & 31);
                to[2] = expandFive(word & 31);
            }
            else
            {
                const std::uint8_t* pixel = in + x * (bits / 8);
                to[0] = pixel[2];
                to[1] = pixel[1];
                to[2] = pixel[0];
            }
        }
    }
    return true;
}

bool encodeScreenshot(const platform::images::Image& image, std::vector<std::uint8_t>& jpeg,
                      std::string& error)
{
    return platform::images::encodeJpeg(image, kScreenshotQuality, jpeg, error);
}

bool saveScreenshotJpeg(const std::uint8_t* rows, const sBitmapInfo* info, const std::string& path,
                        std::string* error)
{
    if (!rows || !info)
        return screenshotFailed(error, "Invalid input data");
    // The encoder takes the error by reference, so without one nothing is converted or written.
    if (!error)
        return false;
    std::vector<std::uint8_t> rgb;
    if (!convertBitmapRows(error, rows, info, rgb))
        return false;
    if (rgb.empty())
        return screenshotFailed(error, "Palette bitmaps are not written"); // converted to nothing
    platform::images::Image image;
    platform::images::allocateImage(image, unsigned(info->width), unsigned(info->height));
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i)
    {
        image.rgba[i * 4] = rgb[i * 3];
        image.rgba[i * 4 + 1] = rgb[i * 3 + 1];
        image.rgba[i * 4 + 2] = rgb[i * 3 + 2];
        // The bitmap's unused fourth byte is not carried over; every pixel is made opaque.
        image.rgba[i * 4 + 3] = 255;
    }
    std::vector<std::uint8_t> jpeg;
    if (!encodeScreenshot(image, jpeg, *error))
        return false;
    // Opening, writing and closing share one handler, so a failure in any of them gives the same
    // message.
    try
    {
        cAtomicFile file(path, false);
        file.write(jpeg.data(), static_cast<std::uint32_t>(jpeg.size()));
        file.close();
    }
    catch (...)
    {
        *error = "Cannot open " + path;
        return false;
    }
    error->clear();
    return true;
}

} // namespace Engine
