#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "tests/platform/images/ImageFixtures.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace
{

using namespace test::images;
using platform::images::decodeJpeg;

TEST(JpegCodec, ColourPicturesComeBackCloseAndOpaque)
{
    const Image source = filled(24, 16, 30, 140, 220, 77);
    const Bytes file = jpegOf(source);
    Image image;
    std::string error;
    ASSERT_TRUE(decodeJpeg(file.data(), file.size(), image, error)) << error;
    Image expected = filled(24, 16, 30, 140, 220, 255);
    expectNearImage(image, expected, 3);
}

TEST(JpegCodec, RowsStayInOrderTopFirst)
{
    // Top half black, bottom half white.
    Image source = filled(16, 32, 0, 0, 0);
    for (std::size_t i = source.rgba.size() / 2; i < source.rgba.size(); ++i)
        source.rgba[i] = 255;
    const Bytes file = jpegOf(source);
    Image image;
    std::string error;
    ASSERT_TRUE(decodeJpeg(file.data(), file.size(), image, error)) << error;
    EXPECT_LT(pixelAt(image, 8, 4)[0], 10);
    EXPECT_GT(pixelAt(image, 8, 28)[0], 245);
}

TEST(JpegCodec, GreyPicturesGiveEqualChannels)
{
    Bytes grey(8 * 8);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(i < 32 ? 40 : 200);
    const Bytes file = greyJpegOf(8, 8, grey);
    Image image;
    std::string error;
    ASSERT_TRUE(decodeJpeg(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.width, 8u);
    for (unsigned y : {0u, 7u})
    {
        const std::uint8_t* p = pixelAt(image, 3, y);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        EXPECT_EQ(p[3], 255);
        EXPECT_NEAR(p[0], y == 0 ? 40 : 200, 12);
    }
}

// The start-of-frame marker's height and width fields, to set a size the data do not have.
Bytes withFrameSize(Bytes file, unsigned width, unsigned height)
{
    for (std::size_t i = 2; i + 9 < file.size(); ++i)
    {
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2))
        {
            file[i + 5] = std::uint8_t(height >> 8);
            file[i + 6] = std::uint8_t(height);
            file[i + 7] = std::uint8_t(width >> 8);
            file[i + 8] = std::uint8_t(width);
            return file;
        }
    }
    ADD_FAILURE() << "no frame marker";
    return file;
}

// The bytes after the first APP0 segment (the writer begins with one).
std::size_t afterApp0(const Bytes& file)
{
    EXPECT_EQ(file[3], 0xE0) << "the writer begins with an APP0 segment";
    return 4 + ((std::size_t(file[4]) << 8) | file[5]);
}

// The file with its scan cut at two thirds and closed by an end marker: the library would fill the
// rest of the picture with blank blocks.
Bytes withScanCutShort(const Bytes& file)
{
    Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 2 / 3));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

struct JpegDamageCase
{
    const char* name;
    std::function<Bytes(const Bytes&)> damage;
    std::string message_part;
};

class JpegDamage : public ::testing::TestWithParam<JpegDamageCase>
{
};

TEST_P(JpegDamage, IsRefusedWithAReason)
{
    const Bytes file = GetParam().damage(jpegOf(pattern(32, 32)));
    Image image;
    std::string error;
    EXPECT_FALSE(decodeJpeg(file.data(), file.size(), image, error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegDamage,
    ::testing::Values(
        JpegDamageCase{"cut_in_the_scan",
                   [](const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() * 2 / 3); },
                   "the data end early"},
        JpegDamageCase{"cut_in_the_header", [](const Bytes& b) { return Bytes(b.begin(), b.begin() + 40); },
                   "damaged JPEG"},
        JpegDamageCase{"wider_than_the_limit", [](const Bytes& b) { return withFrameSize(b, 16385, 8); },
                   "too large"},
        JpegDamageCase{"over_256_MiB", [](const Bytes& b) { return withFrameSize(b, 16000, 16000); },
                   "too large"},
        JpegDamageCase{"no_size", [](const Bytes& b) { return withFrameSize(b, 0, 8); }, "damaged JPEG"},
        JpegDamageCase{"bytes_between_markers",
                   [](Bytes b)
                   {
                       b.insert(b.begin() + std::ptrdiff_t(afterApp0(b)), {0x00, 0x00});
                       return b;
                   },
                   "Corrupt JPEG data"},
        JpegDamageCase{"scan_ended_by_a_marker", withScanCutShort, "Corrupt JPEG data"},
        // A few hundred bytes declaring 2048 x 15104 pixels (one block of data, then the end marker):
        // decoded, they were a blank picture of 120 MiB.
        JpegDamageCase{"huge_size_from_a_few_bytes",
                   [](const Bytes&) { return withFrameSize(greyJpegOf(8, 8, Bytes(64, 90)), 2048, 15104); },
                   "far more than"},
        JpegDamageCase{"not_jpeg",
                   [](const Bytes&) {
                       return Bytes{0xFF, 0xD9, 0xFF};
                   },
                   "not a JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegCodec, WarningsAreNotPrinted)
{
    // An unknown revision of the JFIF header makes the library warn about nothing in the picture: it
    // still decodes. Bytes between the markers make it warn of corrupt data: refused. Neither reaches
    // standard error.
    Bytes revised = jpegOf(filled(8, 8, 9, 9, 9));
    ASSERT_EQ(revised[11], 1) << "the JFIF major version";
    revised[11] = 2;
    Bytes corrupt = jpegOf(filled(8, 8, 9, 9, 9));
    corrupt.insert(corrupt.begin() + std::ptrdiff_t(afterApp0(corrupt)), {0x00, 0x00});
    Image image;
    std::string error;
    ::testing::internal::CaptureStderr();
    const bool revised_decoded = decodeJpeg(revised.data(), revised.size(), image, error);
    const bool corrupt_decoded = decodeJpeg(corrupt.data(), corrupt.size(), image, error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(revised_decoded);
    EXPECT_FALSE(corrupt_decoded);
}

// A 16 x 16 picture of one four-channel colour as print tools write it: the stored channel values as
// given, in the colour space given (the library writes YCCK from them), with or without an Adobe marker.
Bytes fourChannelJpegOf(J_COLOR_SPACE space, bool adobe_marker, const std::array<std::uint8_t, 4>& stored)
{
    constexpr unsigned kSide = 16;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    info.write_Adobe_marker = adobe_marker ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row;
    for (unsigned x = 0; x < kSide; ++x)
        row.insert(row.end(), stored.begin(), stored.end());
    while (info.next_scanline < kSide)
    {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

struct FourChannelCase
{
    const char* name;
    J_COLOR_SPACE space;
    bool adobe_marker;
    std::array<std::uint8_t, 4> stored;
    std::array<std::uint8_t, 3> rgb;
};

class JpegFourChannels : public ::testing::TestWithParam<FourChannelCase>
{
};

TEST_P(JpegFourChannels, DecodeToThePaperColourUnderTheirInks)
{
    const FourChannelCase& c = GetParam();
    const Bytes file = fourChannelJpegOf(c.space, c.adobe_marker, c.stored);
    Image image;
    std::string error;
    ASSERT_TRUE(decodeJpeg(file.data(), file.size(), image, error)) << error;
    expectNearImage(image, filled(16, 16, c.rgb[0], c.rgb[1], c.rgb[2], 255), 3);
}

// Without an Adobe marker 255 means full ink; with one (Adobe's tools) the values are inverted, and
// YCCK always comes with one.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegFourChannels,
    ::testing::Values(
        FourChannelCase{"plain_cmyk_red", JCS_CMYK, false, {0, 255, 255, 0}, {255, 0, 0}},
        FourChannelCase{"plain_cmyk_white", JCS_CMYK, false, {0, 0, 0, 0}, {255, 255, 255}},
        FourChannelCase{"plain_cmyk_half_black", JCS_CMYK, false, {0, 0, 0, 128}, {127, 127, 127}},
        FourChannelCase{"adobe_cmyk_red", JCS_CMYK, true, {255, 0, 0, 255}, {255, 0, 0}},
        FourChannelCase{"adobe_cmyk_black", JCS_CMYK, true, {255, 255, 255, 0}, {0, 0, 0}},
        FourChannelCase{"adobe_cmyk_blue_under_grey", JCS_CMYK, true, {0, 0, 255, 128}, {0, 0, 128}},
        FourChannelCase{"ycck_cyan", JCS_YCCK, true, {0, 255, 255, 255}, {0, 255, 255}},
        FourChannelCase{"ycck_green", JCS_YCCK, true, {0, 255, 0, 255}, {0, 255, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
