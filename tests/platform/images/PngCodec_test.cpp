/*
 * Feeds decodePng and encodePng with PNG data built in memory by the shared fixtures. Good files
 * are decoded and their RGBA bytes compared with the source pattern or with values written out in
 * a case table. For refusals, a damage function alters a valid PNG or replaces it, and the decoder
 * must then give a matching message and no pixels. A new layout or fault is one more entry in a
 * table, run by the parameterised suites.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/images/PngCodec.h"
#include "tests/platform/images/ImageFixtures.h"

namespace
{

using namespace test::images;
using platform::images::decodePng;

// EXPECT_TRUE is used because gtest's ASSERT macros need a function that returns void. The image
// is returned even after a failed decode, so a caller must check its size before indexing pixels.
Image decoded(const Bytes& file)
{
    Image image;
    std::string error;
    EXPECT_TRUE(decodePng(file.data(), file.size(), image, error)) << error;
    return image;
}

TEST(PngCodec, WrittenPicturesReadBackExactly)
{
    const Image source = pattern(7, 5);
    const Image back = decoded(pngOf(source));
    EXPECT_EQ(back.width, 7u);
    EXPECT_EQ(back.height, 5u);
    EXPECT_EQ(back.rgba, source.rgba);
}

// Every colour type and depth comes out as 8-bit RGBA.
struct LayoutCase
{
    const char* name;
    int depth;
    int color_type;
    std::vector<Bytes> rows; // unfiltered
    std::vector<Bytes> extra_chunks;
    Bytes expected_first_pixels; // RGBA of the first row's pixels
};

class PngLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(PngLayouts, BecomeRgba8)
{
    const LayoutCase& c = GetParam();
    // The width comes from the expected bytes, four to a pixel: grey8 lists 12 bytes, so its
    // picture is 3 wide. The list must cover the whole first row.
    const std::size_t pixels = c.expected_first_pixels.size() / 4;
    const Bytes file = pngFile(std::uint32_t(pixels), std::uint32_t(c.rows.size()), c.depth, c.color_type,
                               filterRows(c.rows, 1, {0}), c.extra_chunks);
    const Image image = decoded(file);
    // Ends the test on a wrong width, since the range built next would run past the pixels of a
    // smaller picture.
    ASSERT_EQ(image.width, pixels);
    EXPECT_EQ(Bytes(image.rgba.begin(), image.rgba.begin() + std::ptrdiff_t(pixels * 4)),
              c.expected_first_pixels);
}

// In grey1 the byte is read from its high bit down, 1 0 1, giving white, black, white; the other
// five bits are padding. In the palette case index 1 picks 40, 50, 60 with tRNS alpha 0x40, then
// index 0 picks 10, 20, 30 with alpha 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngLayouts,
    ::testing::Values(
        LayoutCase{
            "grey8", 8, 0, {{0, 128, 255}}, {}, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        LayoutCase{"grey1", 1, 0, {{0b10100000}}, {}, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        LayoutCase{"grey_alpha8", 8, 4, {{90, 10}}, {}, {90, 90, 90, 10}},
        LayoutCase{"rgb16_keeps_high_bytes",
                   16,
                   2,
                   {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}},
                   {},
                   {0x12, 0xAB, 0xFF, 255}},
        LayoutCase{"palette_with_transparency",
                   8,
                   3,
                   {{1, 0}},
                   {chunk("PLTE", {10, 20, 30, 40, 50, 60}), chunk("tRNS", {0xFF, 0x40})},
                   {40, 50, 60, 0x40, 10, 20, 30, 255}},
        // Gamma chunks are ignored: the samples come through unchanged.
        LayoutCase{"gamma_ignored",
                   8,
                   2,
                   {{100, 150, 200}},
                   {chunk("gAMA", {0, 0, 0x27, 0x10})},
                   {100, 150, 200, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngCodec, EveryRowFilterIsUndone)
{
    const Image source = pattern(6, 5);
    std::vector<Bytes> rows;
    // A row is 6 pixels of 4 bytes, hence 24. The five rows pair with filters 0 to 4, so each PNG
    // filter type is used once.
    for (unsigned y = 0; y < 5; ++y)
        rows.emplace_back(source.rgba.begin() + y * 24, source.rgba.begin() + (y + 1) * 24);
    const Image back = decoded(pngFile(6, 5, 8, 6, filterRows(rows, 4, {0, 1, 2, 3, 4})));
    EXPECT_EQ(back.rgba, source.rgba);
}

struct PngDamageCase
{
    const char* name;
    std::function<Bytes(Bytes)> damage;
    std::string message_part;
};

class PngDamage : public ::testing::TestWithParam<PngDamageCase>
{
};

TEST_P(PngDamage, IsRefusedWithAReason)
{
    const Bytes file = GetParam().damage(pngOf(pattern(4, 4)));
    Image image;
    std::string error;
    EXPECT_FALSE(decodePng(file.data(), file.size(), image, error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

Bytes headerOfSize(std::uint32_t width, std::uint32_t height)
{
    Bytes header;
    put32be(header, width);
    put32be(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Bytes out = kPngSignature;
    append(out, chunk("IHDR", header));
    append(out, chunk("IDAT", deflated(Bytes(64, 0))));
    append(out, chunk("IEND", {}));
    return out;
}

// Taking 12 bytes off the end removes exactly IEND: length, type and CRC of 4 bytes each, with no
// data. The size cases differ: 16385 by 1 has one long side, while 10000 by 10000 has shorter
// sides but needs 400,000,000 bytes as RGBA.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngDamage,
    ::testing::Values(
        PngDamageCase{"cut_in_the_data", [](Bytes b) { return Bytes(b.begin(), b.begin() + b.size() / 2); },
                   "damaged PNG"},
        PngDamageCase{"cut_before_the_end_chunk", [](Bytes b) { return Bytes(b.begin(), b.end() - 12); },
                   "the data end early"},
        PngDamageCase{"header_crc",
                   [](Bytes b)
                   {
                       // Past the 8-byte signature and 8 bytes of chunk length and type, this is
                       // the low byte of the big-endian width, so 4 becomes 5.
                       b[8 + 8 + 3] ^= 1; // a byte of the width, CRC unchanged
                       return b;
                   },
                   "damaged PNG"},
        PngDamageCase{"signature_tail",
                   [](Bytes b)
                   {
                       b[6] = 0;
                       return b;
                   },
                   "signature"},
        PngDamageCase{"side_over_the_limit", [](Bytes) { return headerOfSize(16385, 1); }, "too large"},
        PngDamageCase{"bytes_over_the_limit", [](Bytes) { return headerOfSize(10000, 10000); }, "too large"},
        PngDamageCase{"not_png", [](Bytes) { return Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}; }, "not a PNG"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngCodec, EncodingRefusesPicturesItCannotHold)
{
    Bytes out;
    std::string error;
    Image empty;
    EXPECT_FALSE(platform::images::encodePng(empty, out, error));
    Image short_pixels;
    short_pixels.width = 2;
    short_pixels.height = 2;
    // A 2 by 2 picture needs 16 bytes, so this is half of it.
    short_pixels.rgba.resize(8);
    // Emptied so that the last check sees the second call's message and not the first's.
    error.clear();
    EXPECT_FALSE(platform::images::encodePng(short_pixels, out, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
