/*
 * Checks decodeTga and decodeBmp on tiny files assembled byte by byte, a fixture header followed
 * by literal pixel data. The good files are 2 by 2 and go through one test that compares all four
 * pixels, which catches swapped channels, flipped rows and misread padding. The damage table
 * reuses several of the same builders, cutting or altering their output, so a change to a
 * builder's length also moves the point where those cases cut.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/images/StbCodec.h"
#include "tests/platform/images/ImageFixtures.h"

namespace
{

using namespace test::images;
using platform::images::decodeBmp;
using platform::images::decodeTga;

using StbRgba = std::array<int, 4>;

// Widens the bytes to int so that a failed comparison prints plain numbers, and packs them so that
// one check covers all four channels.
StbRgba stbPixelAt(const Image& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = pixelAt(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

using Decoder = bool (*)(const std::uint8_t*, std::size_t, Image&, std::string&);

// A 2 x 2 picture and what its four pixels must be (top left, top right, bottom left, bottom right).
struct StbPictureCase
{
    const char* name;
    Decoder decode;
    std::function<Bytes()> file;
    std::array<StbRgba, 4> expected;
};

class StbPictures : public ::testing::TestWithParam<StbPictureCase>
{
};

TEST_P(StbPictures, DecodeToRgbaTopRowFirst)
{
    const Bytes file = GetParam().file();
    Image image;
    std::string error;
    // The ASSERT checks here come first because the pixel reads below need a full 2 by 2 image.
    ASSERT_TRUE(GetParam().decode(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(stbPixelAt(image, 0, 0), GetParam().expected[0]);
    EXPECT_EQ(stbPixelAt(image, 1, 0), GetParam().expected[1]);
    EXPECT_EQ(stbPixelAt(image, 0, 1), GetParam().expected[2]);
    EXPECT_EQ(stbPixelAt(image, 1, 1), GetParam().expected[3]);
}

const StbRgba kStbRed{255, 0, 0, 255}, kStbGreen{0, 255, 0, 255}, kStbBlue{0, 0, 255, 255}, kStbWhite{255, 255, 255, 255};

Bytes tga24BottomUp()
{
    Bytes f = tgaHeader(2, 2, 2, 24, 0);
    // Bottom row first, BGR: blue, white; then the top row: red, green.
    f.insert(f.end(), {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0});
    return f;
}

// The descriptor 0x28 joins 0x20, top row first, with 8 alpha bits. The 3 announces the three id
// bytes, which the decoder has to skip; otherwise each pixel would be read from the wrong offset.
// Pixels are stored as BGRA, so 0, 0, 255, 10 is red with alpha 10.
Bytes tga32TopDownWithId()
{
    Bytes f = tgaHeader(2, 2, 2, 32, 0x28, 3);
    f.insert(f.end(), {'i', 'd', '!'});
    f.insert(f.end(), {0, 0, 255, 10, 0, 255, 0, 20, 255, 0, 0, 30, 255, 255, 255, 40});
    return f;
}

// A packet's high bit marks a run and its low seven bits hold the count less one. So 0x81 repeats
// the one pixel after it twice, and 0x01 is followed by two pixels of its own. The run fills the
// top row and the raw packet the bottom one.
Bytes tgaRunLength()
{
    // Top-down; a run of two red pixels, then a raw packet of green and blue.
    Bytes f = tgaHeader(10, 2, 2, 24, 0x20);
    f.insert(f.end(), {0x81, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0});
    return f;
}

Bytes tgaGrey()
{
    Bytes f = tgaHeader(3, 2, 2, 8, 0x20);
    f.insert(f.end(), {0, 85, 170, 255});
    return f;
}

// The map has 2 entries of 24 bits in BGR order, and the pixels are indices into it: 0, 1 on the
// top row and 1, 0 below.
Bytes tgaColourMapped()
{
    Bytes f = tgaHeader(1, 2, 2, 8, 0x20, 0, 1, 2, 24);
    f.insert(f.end(), {0, 0, 255, 255, 0, 0}); // map: red, blue
    f.insert(f.end(), {0, 1, 1, 0});
    return f;
}

Bytes bmp24BottomUp()
{
    // Rows of 6 bytes padded to 8; bottom row first: blue, white; top: red, green.
    Bytes f = bmpHeader(2, 2, 24, 0, 16);
    f.insert(f.end(), {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    return f;
}

// The negative height marks rows stored from the top down. Four-byte pixels need no row padding,
// and the fourth byte is expected back as alpha.
Bytes bmp32TopDown()
{
    Bytes f = bmpHeader(2, -2, 32, 0, 16);
    f.insert(f.end(), {0, 0, 255, 10, 0, 255, 0, 20, 255, 0, 0, 30, 255, 255, 255, 40});
    return f;
}

// Palette entries take 4 bytes: blue, green, red and a reserved byte. That last byte is 0 here,
// yet the pixels must come out opaque. Each row has 2 index bytes padded to 4.
Bytes bmpPalette()
{
    Bytes f = bmpHeader(2, 2, 8, 0, 8, 2);
    f.insert(f.end(), {0, 0, 255, 0, 255, 0, 0, 0}); // palette: red, blue
    f.insert(f.end(), {1, 0, 0, 0, 0, 1, 0, 0});     // bottom row: blue, red; top: red, blue
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StbPictures,
    ::testing::Values(
        StbPictureCase{"tga24_bottom_up", decodeTga, tga24BottomUp, {kStbRed, kStbGreen, kStbBlue, kStbWhite}},
        StbPictureCase{"tga32_top_down_with_id",
                    decodeTga,
                    tga32TopDownWithId,
                    {StbRgba{255, 0, 0, 10}, StbRgba{0, 255, 0, 20}, StbRgba{0, 0, 255, 30}, StbRgba{255, 255, 255, 40}}},
        StbPictureCase{"tga_run_length", decodeTga, tgaRunLength, {kStbRed, kStbRed, kStbGreen, kStbBlue}},
        StbPictureCase{"tga_grey",
                    decodeTga,
                    tgaGrey,
                    {StbRgba{0, 0, 0, 255}, StbRgba{85, 85, 85, 255}, StbRgba{170, 170, 170, 255}, kStbWhite}},
        StbPictureCase{"tga_colour_mapped", decodeTga, tgaColourMapped, {kStbRed, kStbBlue, kStbBlue, kStbRed}},
        StbPictureCase{"bmp24_bottom_up", decodeBmp, bmp24BottomUp, {kStbRed, kStbGreen, kStbBlue, kStbWhite}},
        StbPictureCase{"bmp32_top_down",
                    decodeBmp,
                    bmp32TopDown,
                    {StbRgba{255, 0, 0, 10}, StbRgba{0, 255, 0, 20}, StbRgba{0, 0, 255, 30}, StbRgba{255, 255, 255, 40}}},
        StbPictureCase{"bmp_palette", decodeBmp, bmpPalette, {kStbRed, kStbBlue, kStbBlue, kStbRed}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StbDamageCase
{
    const char* name;
    Decoder decode;
    std::function<Bytes()> file;
    std::string message_part;
};

class StbDamage : public ::testing::TestWithParam<StbDamageCase>
{
};

TEST_P(StbDamage, IsRefusedWithAReason)
{
    const Bytes file = GetParam().file();
    Image image;
    std::string error;
    EXPECT_FALSE(GetParam().decode(file.data(), file.size(), image, error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

// The count must not exceed the length, or the unsigned subtraction wraps round to a huge size.
Bytes without(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// A count above the length would pad with zeros instead of cutting.
Bytes prefix(Bytes bytes, std::size_t count)
{
    bytes.resize(count);
    return bytes;
}

// The cuts depend on the builders' layouts. Seven bytes off the run-length file remove its whole
// raw packet, leaving 2 of 4 pixels. The colour map cut at 21 keeps the 18-byte header and one of
// two 3-byte entries. One byte off the 24-bit BMP removes just row padding, and that must be
// refused too. INT32_MIN is there because its positive counterpart does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StbDamage,
    ::testing::Values(
        StbDamageCase{"tga_pixels_cut", decodeTga, [] { return without(tga24BottomUp(), 1); }, "cut short"},
        StbDamageCase{"tga_run_data_cut", decodeTga, [] { return without(tgaRunLength(), 1); }, "cut short"},
        StbDamageCase{"tga_runs_end_early", decodeTga, [] { return without(tgaRunLength(), 7); }, "cut short"},
        StbDamageCase{"tga_colour_map_cut", decodeTga, [] { return prefix(tgaColourMapped(), 21); },
                   "colour map is cut short"},
        StbDamageCase{"tga_too_large", decodeTga, [] { return tgaHeader(2, 65535, 65535, 24, 0); }, "too large"},
        StbDamageCase{"tga_no_pixels", decodeTga, [] { return tgaHeader(2, 0, 5, 24, 0); }, "no pixels"},
        StbDamageCase{"tga_unknown_type", decodeTga, [] { return tgaHeader(7, 2, 2, 24, 0); }, "not a TGA"},
        StbDamageCase{"bmp_pixels_cut", decodeBmp, [] { return without(bmp24BottomUp(), 1); }, "cut short"},
        StbDamageCase{"bmp_header_cut", decodeBmp, [] { return prefix(bmp24BottomUp(), 30); },
                   "header is cut short"},
        StbDamageCase{"bmp_unknown_header_size", decodeBmp,
                   []
                   {
                       Bytes b = bmp24BottomUp();
                       // Byte 14 follows the 14-byte file header and is the low byte of the info
                       // header's own size field.
                       b[14] = 20;
                       return b;
                   },
                   "unknown header size 20"},
        StbDamageCase{"bmp_run_length", decodeBmp, [] { return bmpHeader(2, 2, 8, 1, 4); }, "run-length"},
        StbDamageCase{"bmp_too_large", decodeBmp, [] { return bmpHeader(20000, 20000, 24, 0, 0); }, "too large"},
        StbDamageCase{"bmp_tallest_negative_height", decodeBmp, [] { return bmpHeader(1, INT32_MIN, 24, 0, 0); },
                   "too large"},
        StbDamageCase{"bmp_no_width", decodeBmp, [] { return bmpHeader(0, 2, 24, 0, 0); }, "no pixels"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
