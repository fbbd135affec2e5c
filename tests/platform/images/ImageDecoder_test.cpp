/*
 * Tests the common entry to the picture readers: telling a format by its content, decoding through
 * decodeImage, the error texts and the size limit. For the round trips a two-coloured picture is
 * written by one of the helpers for each format, decoded again without naming the format, and
 * compared within a tolerance. Failed decodes must name a reason and leave the caller's image as
 * it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/images/ImageDecoder.h"
#include "tests/platform/images/ImageFixtures.h"

namespace
{

using namespace test::images;
using platform::images::checkImageSize;
using platform::images::decodeImage;
using platform::images::detectImageFormat;
using platform::images::ImageFormat;

Bytes withPvrMark(Bytes bytes)
{
    // The size only grows here, up to 52 bytes, so longer input keeps its length. The mark fills
    // bytes 44 to 47 and leaves a signature at the start intact.
    bytes.resize(std::max<std::size_t>(bytes.size(), 52), 0);
    std::memcpy(bytes.data() + 44, "PVR!", 4);
    return bytes;
}

struct DetectCase
{
    const char* name;
    Bytes bytes;
    ImageFormat expected;
};

class DetectFormat : public ::testing::TestWithParam<DetectCase>
{
};

TEST_P(DetectFormat, ByTheFirstBytesInOrder)
{
    const Bytes& bytes = GetParam().bytes;
    EXPECT_EQ(detectImageFormat(bytes.data(), bytes.size()), GetParam().expected);
}

// TGA has no signature at its start, so it is accepted only after the others fail and if its
// header makes sense: 24 bits per pixel passes, 12 does not. Input shorter than a signature, even
// empty, must give Unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectFormat,
    ::testing::Values(DetectCase{"png", {0x89, 'P', 'N', 'G'}, ImageFormat::Png},
                      DetectCase{"jng", {0x8B, 'J', 'N', 'G'}, ImageFormat::Jng},
                      // The signatures are tested before the PowerVR mark, the mark before everything else.
                      DetectCase{"png_before_pvr", withPvrMark({0x89, 'P', 'N', 'G'}), ImageFormat::Png},
                      DetectCase{"pvr", withPvrMark({'D', 'D', 'S', ' '}), ImageFormat::Pvr},
                      DetectCase{"pvr_needs_more_than_48_bytes",
                                 []
                                 {
                                     Bytes b = withPvrMark({'D', 'D', 'S', ' '});
                                     // At 48 bytes the mark is still whole, so it is the length
                                     // alone that turns the answer from PVR to DDS.
                                     b.resize(48);
                                     return b;
                                 }(),
                                 ImageFormat::Dds},
                      DetectCase{"dds", {'D', 'D', 'S', ' '}, ImageFormat::Dds},
                      DetectCase{"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpeg},
                      DetectCase{"bmp", {'B', 'M', 0, 0}, ImageFormat::Bmp},
                      DetectCase{"tga_by_elimination", tgaHeader(2, 1, 1, 24, 0), ImageFormat::Tga},
                      DetectCase{"tga_with_bad_depth", tgaHeader(2, 1, 1, 12, 0), ImageFormat::Unknown},
                      DetectCase{"gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, ImageFormat::Unknown},
                      DetectCase{"empty", {}, ImageFormat::Unknown},
                      DetectCase{"short_png_prefix", {0x89, 'P', 'N'}, ImageFormat::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

// Every format through the one entry point, recognised by content alone.
struct RoundTripCase
{
    const char* name;
    std::function<Bytes(const Image&)> write;
    // The largest difference allowed in any channel, 0 where the format must give back exact
    // values.
    int tolerance;
    // When false, the source is made fully opaque, because the decoded picture is then expected to
    // have alpha 255.
    bool keeps_alpha;
};

class DecodeImage : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(DecodeImage, GivesThePicturesPixels)
{
    // Two flat halves, so that lossy formats keep them apart too.
    Image source = filled(16, 8, 200, 40, 30, 255);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 8; x < 16; ++x)
        {
            std::uint8_t* p = &source.rgba[(y * 16 + x) * 4];
            p[0] = 20, p[1] = 60, p[2] = 220, p[3] = GetParam().keeps_alpha ? 128 : 255;
        }
    const Bytes file = GetParam().write(source);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), decoded, error)) << error;
    ASSERT_EQ(decoded.width, 16u);
    ASSERT_EQ(decoded.height, 8u);
    // One column from each half, both well away from the border at x 8, where a lossy format may
    // mix the two colours.
    for (const unsigned x : {2u, 13u})
    {
        const std::uint8_t* expected = pixelAt(source, x, 4);
        const std::uint8_t* actual = pixelAt(decoded, x, 4);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[c], expected[c], GetParam().tolerance) << "x " << x << " channel " << c;
    }
}

// Besides bit 5, the descriptor 0x28 holds 8 in its low four bits, the number of alpha bits per
// pixel.
Bytes tgaOf(const Image& image)
{
    // 32-bit true colour, rows from the top (descriptor bit 5), BGRA.
    Bytes out = tgaHeader(2, image.width, image.height, 32, 0x28);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        out.insert(out.end(), {image.rgba[i + 2], image.rgba[i + 1], image.rgba[i], image.rgba[i + 3]});
    return out;
}

Bytes bmpOf(const Image& image)
{
    // 24-bit, rows from the bottom, BGR, rows padded to 4 bytes.
    const std::size_t row = (image.width * 3 + 3) / 4 * 4;
    // The row length is rounded up to a multiple of four: 16 pixels take 48 bytes and need no
    // padding, while 5 pixels would take 15 bytes padded to 16.
    Bytes out = bmpHeader(std::int32_t(image.width), std::int32_t(image.height), 24, 0,
                          std::uint32_t(row * image.height));
    // The test comes before the decrement, so the body sees height - 1 down to 0 and the unsigned
    // counter ends the loop properly. A height of 0 runs it not once.
    for (unsigned y = image.height; y-- > 0;)
    {
        for (unsigned x = 0; x < image.width; ++x)
        {
            const std::uint8_t* p = pixelAt(image, x, y);
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
        out.resize(out.size() + row - image.width * 3, 0);
    }
    return out;
}

Bytes ddsOf(const Image& image)
{
    // The flags 0x40 and 0x1 announce colour masks and a valid alpha mask. As pixels are stored
    // low byte first, a red mask of 0x00FF0000 puts red third, which is why the loop writes blue,
    // green, red, alpha.
    Bytes out = ddsHeader(image.width, image.height, 0x40 | 0x1, nullptr, 32, 0x00FF0000, 0x0000FF00,
                          0x000000FF, 0xFF000000);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        out.insert(out.end(), {image.rgba[i + 2], image.rgba[i + 1], image.rgba[i], image.rgba[i + 3]});
    return out;
}

Bytes jngOf(const Image& image)
{
    JngFile jng;
    jng.width = image.width;
    jng.height = image.height;
    // Type 14 is colour with alpha. The JPEG data has no alpha of its own, so the alpha plane is
    // gathered separately below, one byte per pixel.
    jng.color_type = 14;
    jng.alpha_depth = 8;
    jng.colour = jpegOf(image);
    std::vector<Bytes> rows;
    for (unsigned y = 0; y < image.height; ++y)
    {
        Bytes row;
        for (unsigned x = 0; x < image.width; ++x)
            row.push_back(pixelAt(image, x, y)[3]);
        rows.push_back(row);
    }
    // The rows are filtered before they are compressed, as in a PNG; a reader undoes the two steps
    // in the opposite order.
    jng.alpha_chunks = {deflated(filterRows(rows, 1, {0}))};
    return jng.bytes();
}

// JNG shares the tolerance of JPEG because its colour is a JPEG stream. The BMP writer stores
// three bytes per pixel, so it cannot keep alpha although its colours are exact.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeImage,
    ::testing::Values(RoundTripCase{"png", pngOf, 0, true},
                      RoundTripCase{"jpeg", [](const Image& i) { return jpegOf(i); }, 8, false},
                      RoundTripCase{"jng", jngOf, 8, true}, RoundTripCase{"dds", ddsOf, 0, true},
                      RoundTripCase{"tga", tgaOf, 0, true}, RoundTripCase{"bmp", bmpOf, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecodeFailureCase
{
    const char* name;
    Bytes bytes;
    std::string message_part;
};

class DecodeFailure : public ::testing::TestWithParam<DecodeFailureCase>
{
};

TEST_P(DecodeFailure, SaysWhy)
{
    const Bytes& bytes = GetParam().bytes;
    Image out;
    // A value no decode of these inputs would give, so that a write to the output before the
    // failure shows up.
    out.width = 7;
    std::string error;
    EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), out, error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
    EXPECT_EQ(out.width, 7u) << "the output is left alone";
}

// The entries holding only a signature are recognised and then fail in their own format's reader,
// hence the differing texts. The garbage is 20 bytes long, more than the 18 of a TGA header, so it
// is not turned away for its length alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeFailure,
    ::testing::Values(DecodeFailureCase{"pvr", withPvrMark(Bytes(60, 0)), "PVR pictures are not supported"},
                      DecodeFailureCase{"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                                                   'd', '!', 0,   0,   0,   0,   0,   0,   0,   0},
                                  "not a picture in a known format"},
                      DecodeFailureCase{"empty", {}, "the file is empty"},
                      DecodeFailureCase{"png_signature_only", {0x89, 'P', 'N', 'G'}, "damaged PNG"},
                      DecodeFailureCase{"dds_magic_only", {'D', 'D', 'S', ' '}, "DDS"},
                      DecodeFailureCase{"jpeg_marker_only", {0xFF, 0xD8, 0xFF}, "damaged JPEG"},
                      DecodeFailureCase{"bmp_magic_only", {'B', 'M'}, "damaged BMP"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase
{
    const char* name;
    // Sides are 64-bit so that the extreme values of a 32-bit header field arrive unchanged. Their
    // product times four bytes per pixel would not fit even in 64 bits.
    std::uint64_t width;
    std::uint64_t height;
    bool allowed;
};

class SizeLimit : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(SizeLimit, SidesAndBytesAreCapped)
{
    std::string error;
    EXPECT_EQ(checkImageSize(GetParam().width, GetParam().height, error), GetParam().allowed);
    // Holds in both directions: a refusal must give a reason, and an allowed size must leave the
    // text empty.
    EXPECT_EQ(error.empty(), GetParam().allowed) << error;
}

// At four bytes per pixel, 16384 x 4096 is 268,435,456 bytes, exactly 256 MiB, and is still
// allowed; one more row adds 65,536 bytes and is not. A picture of 16385 x 1 is tiny in bytes, so
// its refusal tests the side limit by itself.
INSTANTIATE_TEST_SUITE_P(Cases, SizeLimit,
                         ::testing::Values(SizeCase{"one_pixel", 1, 1, true},
                                           SizeCase{"longest_side", 16384, 1, true},
                                           SizeCase{"exactly_256_MiB", 16384, 4096, true},
                                           SizeCase{"one_row_over_256_MiB", 16384, 4097, false},
                                           SizeCase{"side_too_long", 16385, 1, false},
                                           SizeCase{"no_width", 0, 10, false},
                                           SizeCase{"no_height", 10, 0, false},
                                           SizeCase{"32_bit_extremes", 0xFFFFFFFFull, 0xFFFFFFFFull, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
