/*
 * Checks how raw bitmap rows become RGB bytes, how such rows are saved as a JPEG, and what the
 * renderer's own screenshots contain. The row tests hand-build bytes and compare the converted
 * result exactly. The JPEG tests decode the written file again and compare colours with a
 * tolerance, since JPEG is lossy. The fixture tests start the renderer, run a frame and then save,
 * so that there is a picture to read back through the fake file manager.
 */
#include "engine/devices/graphics/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/TempDir.h"

namespace
{

using Engine::convertBitmapRows;
using Engine::sBitmapInfo;

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a function that returns
// a value.
std::vector<std::uint8_t> rgbOf(const std::vector<std::uint8_t>& rows, sBitmapInfo info)
{
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_TRUE(convertBitmapRows(&error, rows.data(), &info, out)) << error;
    return out;
}

TEST(ScreenshotRows, TwentyFourBitRowsArePaddedToFourBytesAndStoredBottomUp)
{
    // Three pixels of 3 bytes are 9 bytes, rounded up to 12.
    const sBitmapInfo info{3, 2, 24};
    EXPECT_EQ(Engine::bitmapRowBytes(info), 12u);
    // Bottom row first: blue, green, red pixels as B, G, R bytes, 3 padding bytes.
    const std::vector<std::uint8_t> rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, //
                                            1,   2, 3, 4, 5,   6, 7, 8, 9,   9, 9, 9};
    // The second stored row comes out first: 1, 2, 3 turns into 3, 2, 1. No padding byte (the
    // trailing 9s) reaches the output.
    EXPECT_EQ(rgbOf(rows, info),
              (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 255, 0, 255, 0, 255, 0, 0}));
}

TEST(ScreenshotRows, ThirtyTwoBitRowsIgnoreTheFourthByte)
{
    const std::vector<std::uint8_t> rows = {10, 20, 30, 99, 40, 50, 60, 99};
    EXPECT_EQ(rgbOf(rows, {2, 1, 32}), (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
}

TEST(ScreenshotRows, SixteenBitChannelsWidenToEightBits)
{
    struct Case
    {
        std::uint16_t word;
        std::vector<std::uint8_t> rgb;
    };
    // Each word holds three 5-bit channels. 0 stays 0, 1 becomes 16, 2 becomes 24 and 31 becomes
    // 255, which a plain shift by three (8, 16, 248) would not give.
    for (const Case& c : {Case{0x7FFF, {255, 255, 255}}, Case{0x0421, {16, 16, 16}}, Case{0x0000, {0, 0, 0}},
                          Case{0x7C00, {255, 0, 0}}, Case{0x0002, {0, 0, 24}}})
    {
        // Odd widths are padded to an even number of pixels.
        const std::vector<std::uint8_t> rows = {std::uint8_t(c.word), std::uint8_t(c.word >> 8), 0, 0};
        EXPECT_EQ(rgbOf(rows, {1, 1, 16}), c.rgb) << std::hex << c.word;
    }
    // Three 2-byte pixels are 6 bytes, padded to 8.
    EXPECT_EQ(Engine::bitmapRowBytes({3, 1, 16}), 8u);
}

TEST(ScreenshotRows, UnsupportedInputIsRefusedWithItsReason)
{
    const std::vector<std::uint8_t> rows(64, 0);
    std::vector<std::uint8_t> out;
    std::string error;
    sBitmapInfo info{2, 2, 15};
    EXPECT_FALSE(convertBitmapRows(&error, rows.data(), &info, out));
    EXPECT_EQ(error, "Invalid bitmap bit count");
    // The bit count is still the refused 15 here, so this message shows that missing rows are
    // noticed before the depth is judged.
    EXPECT_FALSE(convertBitmapRows(&error, nullptr, &info, out));
    EXPECT_EQ(error, "Invalid input data");
    EXPECT_FALSE(convertBitmapRows(&error, rows.data(), nullptr, out));
    // Success does not promise pixels: callers must be ready for an empty result.
    info.bitCount = 8;
    EXPECT_TRUE(convertBitmapRows(&error, rows.data(), &info, out)) << "palette rows convert to nothing";
    EXPECT_TRUE(out.empty());
}

TEST(ScreenshotJpeg, WritesTheBitmapAsAJpegAndReportsFailures)
{
    test::TempDir dir;
    const sBitmapInfo info{4, 2, 32};
    std::vector<std::uint8_t> rows;
    for (int i = 0; i < 8; ++i)
        rows.insert(rows.end(), {200, 100, 50, 0}); // B, G, R
    // A successful save has to clear text left by an earlier failure.
    std::string error = "stale";
    const std::string path = (dir.path() / "shot.jpg").string();
    ASSERT_TRUE(Engine::saveScreenshotJpeg(rows.data(), &info, path, &error));
    EXPECT_EQ(error, "");
    const std::string bytes = test::readFile(path);
    platform::images::Image image;
    ASSERT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size(), image, error))
        << error;
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 2u);
    // The rows hold blue 200, green 100, red 50, so red 50 in front proves the channels were
    // swapped.
    EXPECT_NEAR(image.rgba[0], 50, 4);
    EXPECT_NEAR(image.rgba[2], 200, 4);

    // An error string is required: the call that succeeded above is refused without one.
    EXPECT_FALSE(Engine::saveScreenshotJpeg(rows.data(), &info, path, nullptr));
    EXPECT_FALSE(Engine::saveScreenshotJpeg(nullptr, &info, path, &error));
    EXPECT_EQ(error, "Invalid input data");
    // The folder "missing" is not created, so opening the file fails.
    const std::string unwritable = (dir.path() / "missing" / "shot.jpg").string();
    EXPECT_FALSE(Engine::saveScreenshotJpeg(rows.data(), &info, unwritable, &error));
    EXPECT_EQ(error, "Cannot open " + unwritable);
}

// The renderer's screenshot on the recording device, whose frame is its clear colour.
class Screenshots : public test::GraphicsTest
{
protected:
    platform::images::Image written(const std::string& name)
    {
        const std::string bytes = files.userContent(name);
        platform::images::Image image;
        std::string error;
        EXPECT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 bytes.size(), image, error))
            << name << ": " << error;
        return image;
    }

    test::FakeFileManager files;
};

TEST_F(Screenshots, TheWholeVirtualScreenIsTheDefaultRectangle)
{
    // The colour is alpha, red, green, blue: 33, 66 and 99 in hex are the 51, 102 and 153 expected
    // below.
    constants.set(L"graphics", L"back_color", L"FF336699");
    start();
    frame([] {});
    // Four zeros ask for the whole 800 x 600 screen. The file is looked up below in lower case, so
    // names must match regardless of case.
    graphics->saveScreenshot(L"Shots/First.jpg", 0, 0, 0, 0);
    const platform::images::Image image = written("shots/first.jpg");
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    EXPECT_NEAR(image.rgba[0], 51, 4);
    EXPECT_NEAR(image.rgba[1], 102, 4);
    EXPECT_NEAR(image.rgba[2], 153, 4);
}

TEST_F(Screenshots, InFullScreenTheRectangleIsScaledOntoTheDisplay)
{
    settings.setBool(L"graphics", L"fullscreen", true);
    start();
    frame([] {});
    // The display is 1.6 times the virtual screen: 800 x 600 becomes 1280 x 960.
    graphics->saveScreenshot(L"full.jpg", 0, 0, 800, 600);
    const platform::images::Image image = written("full.jpg");
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 960u);
}

TEST_F(Screenshots, NothingIsWrittenWithoutANameOrOutsideThePicture)
{
    start();
    frame([] {});
    graphics->saveScreenshot(L"", 0, 0, 0, 0);
    // The rectangle starts past 800 x 600, so clipping leaves nothing to write.
    graphics->saveScreenshot(L"outside.jpg", 900, 700, 1000, 800);
    EXPECT_FALSE(files.hasUser("outside.jpg"));
    // Clipped at the right and bottom edges, 700 to 800 and 500 to 600 remain: 100 x 100.
    graphics->saveScreenshot(L"clipped.jpg", 700, 500, 900, 700);
    const platform::images::Image image = written("clipped.jpg");
    EXPECT_EQ(image.width, 100u);
    EXPECT_EQ(image.height, 100u);
}

} // namespace
