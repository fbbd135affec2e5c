/*
 * Picks a decoder from a file's leading bytes and hands the whole file to it. Detection compares
 * fixed signatures first and falls back to the TGA heuristic, and decodeImage switches on the
 * result. The chosen decoder checks the rest of the data and fills in the picture or the error. No
 * state is kept between calls.
 */
#include "platform/images/ImageDecoder.h"

#include <cstring>

#include "platform/images/DdsReader.h"
#include "platform/images/JngReader.h"
#include "platform/images/JpegCodec.h"
#include "platform/images/PngCodec.h"
#include "platform/images/StbCodec.h"

namespace platform::images
{

ImageFormat detectImageFormat(const std::uint8_t* bytes, std::size_t size)
{
    // Null ends as Unknown, so decodeImage does not pass a null pointer on to a decoder.
    if (!bytes)
        return ImageFormat::Unknown;
    static const std::uint8_t png[4] = {0x89, 0x50, 0x4E, 0x47};
    if (size >= 4 && std::memcmp(bytes, png, 4) == 0)
        return ImageFormat::Png;
    // Four of the eight signature bytes decide here; decodeJng compares all eight, so a file
    // damaged in the last four fails there as "not a JNG file".
    if (size >= 4 && std::memcmp(bytes, kJngSignature, 4) == 0)
        return ImageFormat::Jng;
    if (size > 48 && std::memcmp(bytes + 44, "PVR!", 4) == 0)
        return ImageFormat::Pvr;
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0)
        return ImageFormat::Dds;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return ImageFormat::Bmp;
    // Kept last because it judges plausibility, not a signature, and could claim a file of another
    // format.
    if (looksLikeTga(bytes, size))
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

const char* imageFormatName(ImageFormat format)
{
    switch (format)
    {
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jng:
        return "JNG";
    case ImageFormat::Pvr:
        return "PVR";
    case ImageFormat::Dds:
        return "DDS";
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Bmp:
        return "BMP";
    case ImageFormat::Tga:
        return "TGA";
    case ImageFormat::Unknown:
        break;
    }
    return "unknown";
}

bool decodeImage(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    switch (detectImageFormat(bytes, size))
    {
    case ImageFormat::Png:
        return decodePng(bytes, size, out, error);
    case ImageFormat::Jng:
        return decodeJng(bytes, size, out, error);
    case ImageFormat::Pvr:
        error = "PVR pictures are not supported";
        return false;
    case ImageFormat::Dds:
        return decodeDds(bytes, size, out, error);
    case ImageFormat::Jpeg:
        return decodeJpeg(bytes, size, out, error);
    case ImageFormat::Bmp:
        return decodeBmp(bytes, size, out, error);
    case ImageFormat::Tga:
        return decodeTga(bytes, size, out, error);
    case ImageFormat::Unknown:
        break;
    }
    // A null pointer with a non-zero size gets the second message.
    error =
        size == 0 ? "the file is empty" : "not a picture in a known format (PNG, JPEG, JNG, DDS, TGA or BMP)";
    return false;
}

} // namespace platform::images
