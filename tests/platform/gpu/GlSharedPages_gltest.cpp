#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "platform/gpu/GlDevice.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using platform::gpu::GlDevice;
namespace Flag = Engine::RenderFlag;

// Icons, figures, buttons and panels of many sizes, as a screen's pictures are.
constexpr int kPictureSizes[][2] = {{256, 130}, {24, 24}, {40, 64},  {12, 34},  {96, 112}, {48, 48},  {160, 40},
                                    {32, 14},   {80, 64}, {10, 6},   {120, 36}, {64, 56},  {200, 90}, {16, 16}};

// Pixels that differ from picture to picture and from pixel to pixel, some of them see-through.
std::vector<std::uint8_t> patterned(int width, int height, int seed)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
    {
        const std::size_t pixel = i / 4 + std::size_t(seed) * 7919;
        rgba[i] = std::uint8_t(pixel * 37);
        rgba[i + 1] = std::uint8_t(pixel * 11 + 3);
        rgba[i + 2] = std::uint8_t(pixel / 5);
        rgba[i + 3] = pixel % 9 == 0 ? 0x80 : 0xFF;
    }
    return rgba;
}

// The pages take less than twice the pictures they hold, and no picture is kept twice (on its page and
// in a texture of its own) unless a draw needed its own.
::testing::AssertionResult pagesHoldTheirPictures(const GlDevice::SharedPageBytes& bytes)
{
    if (bytes.pictures == 0)
        return ::testing::AssertionFailure() << "no picture lies on a page";
    if (bytes.pages >= 2 * bytes.pictures)
        return ::testing::AssertionFailure() << "the pages take " << bytes.pages << " bytes for pictures of "
                                             << bytes.pictures;
    if (bytes.ownCopies > 0)
        return ::testing::AssertionFailure() << bytes.ownCopies << " bytes of pictures are also kept apart";
    return ::testing::AssertionSuccess() << "pages " << bytes.pages << ", pictures " << bytes.pictures;
}

class GlSharedPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        device = dynamic_cast<GlDevice*>(&graphics->getDevice());
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        pictures.clear();
        graphics.reset();
    }

    test::DeviceTexture* picture(int width, int height)
    {
        pictures.push_back(std::make_unique<test::DeviceTexture>(*device, width, height,
                                                                 patterned(width, height, int(pictures.size()))));
        return pictures.back().get();
    }
    // Pictures of the sizes above, one after another, until they come to the bytes.
    void loadScreen(std::size_t bytes)
    {
        std::size_t loaded = 0;
        for (std::size_t i = 0; loaded < bytes; ++i)
        {
            const auto& size = kPictureSizes[i % std::size(kPictureSizes)];
            picture(size[0], size[1]);
            loaded += std::size_t(size[0]) * size[1] * 4;
        }
    }
    std::vector<std::uint8_t> shown(int x, int y, int width, int height)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(device->readPixels(x, y, width, height, rgba));
        return rgba;
    }

    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    GlDevice* device = nullptr;
    std::vector<std::unique_ptr<test::DeviceTexture>> pictures;
};

struct PageCase
{
    const char* name;
    int width; // of a page; 0: the device's own
    int height;
    bool holds;
};

class GlSharedPageSizes : public GlSharedPages, public ::testing::WithParamInterface<PageCase>
{
};

// A screen's pictures (6 MiB, as the farm's) on the device's pages, and on pages of the size they had
// when one page held every screen's pictures: the check sees the second take several times their bytes.
TEST_P(GlSharedPageSizes, PagesTakeLittleMoreThanThePicturesTheyHold)
{
    const PageCase& c = GetParam();
    if (c.width)
    {
        ASSERT_TRUE(device->setSharedPageSize(c.width, c.height));
    }
    loadScreen(6u << 20);
    EXPECT_EQ(bool(pagesHoldTheirPictures(device->sharedPageBytes())), c.holds)
        << pagesHoldTheirPictures(device->sharedPageBytes()).message();
}

INSTANTIATE_TEST_SUITE_P(Gl, GlSharedPageSizes,
                         ::testing::Values(PageCase{"the_devices_pages", 0, 0, true},
                                           PageCase{"one_page_for_every_screen", 4096, 2048, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture on a page has no texture of its own: it is read back from the page, drawn from it, and a
// draw that cannot use the page (mirrored addressing) makes its own texture from the page's pixels,
// which the check then counts.
TEST_F(GlSharedPages, APictureOnAPageIsReadAndDrawnAsItWasGiven)
{
    loadScreen(6u << 20);
    test::DeviceTexture* figure = picture(40, 64);
    const std::vector<std::uint8_t> given = patterned(40, 64, int(pictures.size()) - 1);
    platform::gpu::SharedPlace place;
    ASSERT_TRUE(device->sharedPlace(figure->getDeviceTexture(), place));
    EXPECT_TRUE(pagesHoldTheirPictures(device->sharedPageBytes()));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(device->readTexture(figure->getDeviceTexture(), read));
    EXPECT_EQ(read, given);

    graphics->beginFrame();
    graphics->drawQuad(test::rectQuad(0, 0, 800, 600, 0xFF000000), nullptr, Flag::kOpaque, 0);
    graphics->drawQuad(test::rectQuad(100, 100, 40, 64), figure, 0, 0);
    graphics->drawQuad(test::rectQuad(300, 100, 40, 64), figure, Flag::kMirror, 0);
    graphics->endFrame();
    EXPECT_EQ(shown(100, 100, 40, 64), shown(300, 100, 40, 64)) << "from the page and from its own texture";
    const GlDevice::SharedPageBytes bytes = device->sharedPageBytes();
    EXPECT_EQ(bytes.ownCopies, 40u * 64 * 4) << "the mirrored draw made its own texture";
    EXPECT_FALSE(pagesHoldTheirPictures(bytes));
    ASSERT_TRUE(device->readTexture(figure->getDeviceTexture(), read));
    EXPECT_EQ(read, given);
}

// The pages open as pictures need them and give their memory back when they hold nothing.
TEST_F(GlSharedPages, PagesGoWithTheirLastPicture)
{
    EXPECT_EQ(device->sharedPageBytes().pages, 0u);
    loadScreen(3u << 20);
    EXPECT_GT(device->sharedPageBytes().pages, 0u);
    pictures.clear();
    const GlDevice::SharedPageBytes bytes = device->sharedPageBytes();
    EXPECT_EQ(bytes.pages, 0u);
    EXPECT_EQ(bytes.pictures, 0u);
    // A page opened again holds its picture.
    test::DeviceTexture* again = picture(24, 24);
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(device->readTexture(again->getDeviceTexture(), read));
    EXPECT_EQ(read, patterned(24, 24, 0));
}

} // namespace
