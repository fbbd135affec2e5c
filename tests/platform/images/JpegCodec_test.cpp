#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "tests/platform/images/ImageFixtures.h"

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

struct DamageCase
{
    const char* name;
    std::function<Bytes(const Bytes&)> damage;
    std::string message_part;
};

class JpegDamage : public ::testing::TestWithParam<DamageCase>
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
        DamageCase{"cut_in_the_scan",
                   [](const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() * 2 / 3); },
                   "the data end early"},
        DamageCase{"cut_in_the_header", [](const Bytes& b) { return Bytes(b.begin(), b.begin() + 40); },
                   "damaged JPEG"},
        DamageCase{"wider_than_the_limit", [](const Bytes& b) { return withFrameSize(b, 16385, 8); },
                   "too large"},
        DamageCase{"over_256_MiB", [](const Bytes& b) { return withFrameSize(b, 16000, 16000); },
                   "too large"},
        DamageCase{"no_size", [](const Bytes& b) { return withFrameSize(b, 0, 8); }, "damaged JPEG"},
        DamageCase{"not_jpeg",
                   [](const Bytes&) {
                       return Bytes{0xFF, 0xD9, 0xFF};
                   },
                   "not a JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegCodec, WarningsAreNotPrinted)
{
    // Bytes between the markers make the library warn; the picture still decodes and nothing reaches
    // standard error.
    Bytes file = jpegOf(filled(8, 8, 9, 9, 9));
    ASSERT_EQ(file[3], 0xE0) << "the writer begins with an APP0 segment";
    const std::size_t after_app0 = 4 + ((std::size_t(file[4]) << 8) | file[5]);
    file.insert(file.begin() + std::ptrdiff_t(after_app0), {0x00, 0x00});
    Image image;
    std::string error;
    ::testing::internal::CaptureStderr();
    const bool decoded = decodeJpeg(file.data(), file.size(), image, error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(decoded) << error;
}

} // namespace
