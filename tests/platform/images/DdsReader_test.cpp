/*
 * Feeds DDS files built in memory to decodeDds and compares single pixels or error texts. Small
 * helpers make the colour and alpha blocks, and dds puts a header before them, so each expected
 * value can be worked out by hand from the block's end values and indices. Block-compressed
 * formats come first, then uncompressed layouts described by channel masks, then damaged or
 * unsupported files, which must be refused with a reason and no pixels.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/images/DdsReader.h"
#include "tests/platform/images/ImageFixtures.h"

namespace
{

using namespace test::images;
using platform::images::decodeDds;

using DdsRgba = std::array<int, 4>;

constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kLuminance = 0x20000;

// Each has one channel at its full five bits, which widens to exactly 255. As numbers red is the
// greater, so the order in which the two are passed to colourBlock chooses the DXT1 mode.
constexpr std::uint16_t kRed565 = 0xF800;
constexpr std::uint16_t kBlue565 = 0x001F;

// A colour block: two 565 end colours and the same four indices 0, 1, 2, 3 (left to right) on every row.
Bytes colourBlock(std::uint16_t c0, std::uint16_t c1)
{
    // Both colours are stored low byte first. 0xE4 is binary 11 10 01 00, and reading two bits at
    // a time from the low end gives the indices 0, 1, 2, 3; one such byte serves one row.
    return {std::uint8_t(c0),
            std::uint8_t(c0 >> 8),
            std::uint8_t(c1),
            std::uint8_t(c1 >> 8),
            0xE4,
            0xE4,
            0xE4,
            0xE4};
}

// Interpolated alpha: two end values, then texel i takes index i % 8.
Bytes alphaBlock(std::uint8_t a0, std::uint8_t a1)
{
    // Sixteen indices of 3 bits take 48 bits, which the second loop writes as six bytes, lowest
    // first. Texel 15 is shifted by 45, so the sum needs a 64-bit type.
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= std::uint64_t(i % 8) << (3 * i);
    Bytes out{a0, a1};
    for (int i = 0; i < 6; ++i)
        out.push_back(std::uint8_t(bits >> (8 * i)));
    return out;
}

// Explicit alpha: texel i holds the 4-bit value i.
const Bytes kExplicitAlpha{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};

Image decodeDdsOk(const Bytes& file)
{
    Image image;
    std::string error;
    // An EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    // After a failed decode the test therefore goes on with whatever the image holds.
    EXPECT_TRUE(decodeDds(file.data(), file.size(), image, error)) << error;
    return image;
}

DdsRgba ddsPixelAt(const Image& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = pixelAt(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The blocks are appended as given, without a check against width and height. The damage cases
// rely on this to make files whose data is too short.
Bytes dds(std::uint32_t width, std::uint32_t height, const char* code, const Bytes& blocks)
{
    Bytes file = ddsHeader(width, height, kFourCC, code);
    append(file, blocks);
    return file;
}

TEST(DdsReader, Dxt1FourColourBlock)
{
    const Image image = decodeDdsOk(dds(4, 4, "DXT1", colourBlock(kRed565, kBlue565)));
    ASSERT_EQ(image.width, 4u);
    for (unsigned y = 0; y < 4; ++y)
    {
        EXPECT_EQ(ddsPixelAt(image, 0, y), (DdsRgba{255, 0, 0, 255}));
        EXPECT_EQ(ddsPixelAt(image, 1, y), (DdsRgba{0, 0, 255, 255}));
        // Index 2 is two thirds of the first colour and one third of the second: red 2 x 255 / 3 =
        // 170, blue 255 / 3 = 85. Index 3 swaps the weights.
        EXPECT_EQ(ddsPixelAt(image, 2, y), (DdsRgba{170, 0, 85, 255}));
        EXPECT_EQ(ddsPixelAt(image, 3, y), (DdsRgba{85, 0, 170, 255}));
    }
}

TEST(DdsReader, Dxt1ThreeColourBlockHasTransparentBlack)
{
    // The first colour not greater than the second: the third colour is the middle, the fourth clear.
    const Image image = decodeDdsOk(dds(4, 4, "DXT1", colourBlock(kBlue565, kRed565)));
    // The middle of 0 and 255 is 127 after integer division, for red and blue alike.
    EXPECT_EQ(ddsPixelAt(image, 2, 1), (DdsRgba{127, 0, 127, 255}));
    EXPECT_EQ(ddsPixelAt(image, 3, 1), (DdsRgba{0, 0, 0, 0}));
}

TEST(DdsReader, Dxt3ExplicitAlphaWithFourColoursAlways)
{
    Bytes block = kExplicitAlpha;
    append(block, colourBlock(kBlue565, kRed565)); // would be three-colour in DXT1
    const Image image = decodeDdsOk(dds(4, 4, "DXT3", block));
    // A 4-bit alpha widens to 8 bits by a factor of 17, so 0 stays 0 and 15 becomes 255.
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(ddsPixelAt(image, i % 4, i / 4)[3], int(i * 17)) << "texel " << i;
    // The first colour is blue here, so index 3 is one third blue (85) and two thirds red (170).
    // Read by the DXT1 rule, this texel would be clear black.
    EXPECT_EQ(ddsPixelAt(image, 3, 0), (DdsRgba{170, 0, 85, 0 + 3 * 17}));
}

struct Dxt5Case
{
    const char* name;
    std::uint8_t a0, a1;
    // The expected alpha for each of the eight indices; 0 and 1 are the end values themselves.
    std::array<int, 8> palette;
};

class Dxt5Alpha : public ::testing::TestWithParam<Dxt5Case>
{
};

TEST_P(Dxt5Alpha, InterpolatesInBothModes)
{
    Bytes block = alphaBlock(GetParam().a0, GetParam().a1);
    append(block, colourBlock(kRed565, kBlue565));
    const Image image = decodeDdsOk(dds(4, 4, "DXT5", block));
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(ddsPixelAt(image, i % 4, i / 4)[3], GetParam().palette[i % 8]) << "texel " << i;
    // Texel 0 has the first colour, red, which shows that the colour block is read from behind the
    // eight alpha bytes.
    EXPECT_EQ(ddsPixelAt(image, 0, 0)[0], 255);
}

// With the first end greater, six values lie between the ends: index 2 is 6 x 255 / 7 = 218 and
// index 7 is 255 / 7 = 36. Otherwise only four lie between, so index 2 is (4 x 0 + 100) / 5 = 20,
// and indices 6 and 7 are fixed at 0 and 255.
INSTANTIATE_TEST_SUITE_P(
    Modes, Dxt5Alpha,
    ::testing::Values(Dxt5Case{"eight_values", 255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
                      Dxt5Case{"six_values_and_ends", 0, 100, {0, 100, 20, 40, 60, 80, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DdsReader, PremultipliedFormatsAreDividedBack)
{
    // One grey colour (66, 65, 66) everywhere; texel 8 has alpha 8 x 17 = 136.
    Bytes block = kExplicitAlpha;
    // 0x4208 holds red 8, green 16 and blue 8. Repeating the high bits below gives 8 x 8 + 2 = 66
    // and 16 x 4 + 1 = 65. With both ends equal, the interpolated colours are the same too.
    append(block, colourBlock(0x4208, 0x4208));
    const Image image = decodeDdsOk(dds(4, 4, "DXT2", block));
    // Texel 8 is column 0 of row 2. Dividing the alpha out gives 66 x 255 / 136 = 123 and 65 x 255
    // / 136 = 121, rounded down. Alpha 0 in the next check allows no such division, and alpha 255
    // in the last one changes nothing.
    EXPECT_EQ(ddsPixelAt(image, 0, 2), (DdsRgba{66 * 255 / 136, 65 * 255 / 136, 66 * 255 / 136, 136}));
    EXPECT_EQ(ddsPixelAt(image, 0, 0), (DdsRgba{66, 65, 66, 0})) << "clear texels keep their colour";
    EXPECT_EQ(ddsPixelAt(image, 3, 3), (DdsRgba{66, 65, 66, 255}));
}

TEST(DdsReader, SizesThatAreNotMultiplesOfFourAreCut)
{
    // 5 x 3: two blocks across, one down; the second block's first column is the picture's last.
    Bytes blocks = colourBlock(kRed565, kBlue565);
    // Both ends are blue, so index 0, the only column of this block inside the picture, is blue in
    // either mode.
    append(blocks, colourBlock(kBlue565, kBlue565));
    const Image image = decodeDdsOk(dds(5, 3, "DXT1", blocks));
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    EXPECT_EQ(ddsPixelAt(image, 3, 2), (DdsRgba{85, 0, 170, 255}));
    EXPECT_EQ(ddsPixelAt(image, 4, 0), (DdsRgba{0, 0, 255, 255}));
}

struct PlainCase
{
    const char* name;
    std::uint32_t flags;
    std::uint32_t bits;
    // Masks for red, green, blue and alpha in that order, 0 where the layout has no such channel.
    // The luminance cases put their grey mask in the first place.
    std::array<std::uint32_t, 4> masks;
    Bytes pixel; // one pixel, little-endian
    DdsRgba expected;
};

class DdsPlain : public ::testing::TestWithParam<PlainCase>
{
};

TEST_P(DdsPlain, ChannelsComeFromTheirMasks)
{
    const PlainCase& c = GetParam();
    // 2 x 2 of the same pixel; rows are tightly packed.
    Bytes file = ddsHeader(2, 2, c.flags, nullptr, c.bits, c.masks[0], c.masks[1], c.masks[2], c.masks[3]);
    for (int i = 0; i < 4; ++i)
        append(file, c.pixel);
    const Image image = decodeDdsOk(file);
    ASSERT_EQ(image.width, 2u);
    EXPECT_EQ(ddsPixelAt(image, 1, 1), c.expected);
}

// In rgb565 the bytes 0x1F, 0x80 form 0x801F: red 16 widens to 16 x 8 + 4 = 132, green is 0 and
// blue 31 becomes 255. In argb1555 the value 0x7C00 has full red and a clear top bit, hence alpha
// 0. The xrgb32 case gives an alpha mask without the alpha flag, and the flag decides, so the
// pixel is opaque.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DdsPlain,
    ::testing::Values(
        PlainCase{"bgr24", kRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {10, 20, 30}, {30, 20, 10, 255}},
        PlainCase{"argb32",
                  kRgb | kAlphaPixels,
                  32,
                  {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                  {1, 2, 3, 4},
                  {3, 2, 1, 4}},
        PlainCase{"xrgb32_alpha_ignored",
                  kRgb,
                  32,
                  {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                  {1, 2, 3, 4},
                  {3, 2, 1, 255}},
        PlainCase{"rgb565", kRgb, 16, {0xF800, 0x07E0, 0x001F, 0}, {0x1F, 0x80}, {132, 0, 255, 255}},
        PlainCase{"argb1555",
                  kRgb | kAlphaPixels,
                  16,
                  {0x7C00, 0x03E0, 0x001F, 0x8000},
                  {0x00, 0x7C},
                  {255, 0, 0, 0}},
        PlainCase{"luminance8", kLuminance, 8, {0xFF, 0, 0, 0}, {77}, {77, 77, 77, 255}},
        PlainCase{"luminance_alpha16",
                  kLuminance | kAlphaPixels,
                  16,
                  {0xFF, 0, 0, 0xFF00},
                  {77, 9},
                  {77, 77, 77, 9}},
        PlainCase{"alpha8", kAlphaOnly, 8, {0, 0, 0, 0xFF}, {200}, {0, 0, 0, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DdsDamageCase
{
    const char* name;
    // A function rather than the bytes, so each file is built when its test runs and not when the
    // case list is set up.
    std::function<Bytes()> file;
    std::string message_part;
};

class DdsDamage : public ::testing::TestWithParam<DdsDamageCase>
{
};

TEST_P(DdsDamage, IsRefusedWithAReason)
{
    const Bytes file = GetParam().file();
    Image image;
    std::string error;
    EXPECT_FALSE(decodeDds(file.data(), file.size(), image, error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

// Overwrites four bytes, low byte first, in its own copy of the file. The offset counts from the
// file's start, and all four bytes must lie inside, as nothing is checked here.
Bytes patched(Bytes file, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[offset + i] = std::uint8_t(value >> (8 * i));
    return file;
}

// Offset 4 is the header size, just behind the four magic bytes, and 4 + 72 is the size field of
// the pixel format. The data sizes follow from the picture: 4 x 4 in DXT5 is one block of 16
// bytes, 5 x 4 in DXT1 two blocks of 8. A picture of 16384 x 8192 is refused for its 512 MiB of
// decoded pixels, however few bytes the file has.
INSTANTIATE_TEST_SUITE_P(
    Cases, DdsDamage,
    ::testing::Values(
        DdsDamageCase{"header_cut_short",
                   []
                   {
                       Bytes f = ddsHeader(4, 4, kFourCC, "DXT1");
                       // A whole header is 4 + 124 = 128 bytes with its magic, so 100 ends inside
                       // it.
                       f.resize(100);
                       return f;
                   },
                   "the header is cut short"},
        DdsDamageCase{"header_size", [] { return patched(dds(4, 4, "DXT1", Bytes(8)), 4, 100); },
                   "header size is 100"},
        DdsDamageCase{"pixel_format_size", [] { return patched(dds(4, 4, "DXT1", Bytes(8)), 4 + 72, 24); },
                   "pixel format size is 24"},
        DdsDamageCase{"dxt5_data_one_byte_short", [] { return dds(4, 4, "DXT5", Bytes(15)); },
                   "cut short (15 bytes of 16)"},
        DdsDamageCase{"dxt1_second_block_missing", [] { return dds(5, 4, "DXT1", Bytes(8)); },
                   "cut short (8 bytes of 16)"},
        DdsDamageCase{"plain_data_short",
                   []
                   {
                       Bytes f = ddsHeader(3, 3, kRgb, nullptr, 24, 0xFF0000, 0xFF00, 0xFF);
                       // Three rows of three 3-byte pixels need 27 bytes, so this stops one short.
                       f.resize(f.size() + 26);
                       return f;
                   },
                   "cut short (26 bytes of 27)"},
        DdsDamageCase{"dx10", [] { return dds(4, 4, "DX10", Bytes(64)); }, "\"DX10\" is not supported"},
        DdsDamageCase{"odd_depth", [] { return ddsHeader(1, 1, kRgb, nullptr, 12, 0xF00, 0xF0, 0xF); },
                   "12-bit pixels are not supported"},
        DdsDamageCase{"no_masks", [] { return ddsHeader(1, 1, kRgb, nullptr, 32); }, "no channel masks"},
        DdsDamageCase{"no_known_layout", [] { return ddsHeader(1, 1, 0, nullptr, 32); }, "name no known layout"},
        DdsDamageCase{"largest_header_values", [] { return dds(0xFFFFFFFFu, 0xFFFFFFFFu, "DXT1", Bytes(8)); },
                   "too large"},
        DdsDamageCase{"over_256_MiB", [] { return dds(16384, 8192, "DXT1", Bytes(8)); }, "too large"},
        DdsDamageCase{"no_pixels", [] { return dds(0, 4, "DXT1", Bytes(8)); }, "no pixels"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
