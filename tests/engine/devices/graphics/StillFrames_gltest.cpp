#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/iGraphics.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using test::rectQuad;

// On OpenGL a still frame leaves the last drawn picture in the back buffer (screenshots read it), and
// a texture written since it was drawn makes the next frame draw again.
TEST(GlStillFrames, TheBackBufferKeepsTheShownPictureUntilATextureChanges)
{
    sEngineStartParams params;
    params.window = &test::glTestWindow();
    auto graphics = std::make_unique<Engine::cGraphics>(params);
    ASSERT_STREQ(graphics->getDevice().name(), "opengl");
    graphics->setSkipStillFrames(true);
    auto texture = std::make_unique<test::DeviceTexture>(graphics->getDevice(), 2, 2,
                                                         test::DeviceTexture::filled(2, 2, 0xFFFF0000));
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600), texture.get(), Engine::RenderFlag::kOpaque, 0);
        graphics->endFrame();
    };
    const auto centre = [&]
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(400, 300, 1, 1, rgba));
        return rgba.size() >= 3 ? (rgba[0] << 16) | (rgba[1] << 8) | rgba[2] : -1;
    };

    frame();
    EXPECT_FALSE(graphics->isShowingStillFrame());
    EXPECT_EQ(centre(), 0xFF0000);
    frame();
    EXPECT_TRUE(graphics->isShowingStillFrame());
    EXPECT_EQ(centre(), 0xFF0000) << "the back buffer still holds the shown frame";

    const auto blue = test::DeviceTexture::filled(2, 2, 0xFF0000FF);
    graphics->getDevice().updateTexture(texture->getDeviceTexture(), 0, 0, 2, 2, blue.data(), 8);
    frame();
    EXPECT_FALSE(graphics->isShowingStillFrame());
    EXPECT_EQ(centre(), 0x0000FF);

    texture.reset();
    graphics.reset();
}

// A frame that only moved a quad is drawn again only where the quad was and is; the picture is the one
// a whole redraw gives, pixel for pixel.
TEST(GlStillFrames, APartRedrawGivesThePictureOfAWholeRedraw)
{
    sEngineStartParams params;
    params.window = &test::glTestWindow();
    auto graphics = std::make_unique<Engine::cGraphics>(params);
    graphics->setSkipStillFrames(true);
    auto texture = std::make_unique<test::DeviceTexture>(graphics->getDevice(), 2, 2,
                                                         test::DeviceTexture::filled(2, 2, 0xFF20A040));
    float x = 100.0f;
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(x, 200.25f, 64.5f, 40, 0xC0FFFFFF), texture.get(), 0, 0);
        graphics->drawQuad(rectQuad(130, 210, 50, 50, 0x80FF0000), nullptr, 0, 0);
        graphics->endFrame();
    };
    const auto picture = [&]
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, rgba));
        return rgba;
    };

    frame();
    x = 141.5f;
    frame();
    EXPECT_FALSE(graphics->isShowingStillFrame());
    const std::vector<std::uint8_t> part = picture();

    graphics->setSkipStillFrames(false);
    frame();
    const std::vector<std::uint8_t> whole = picture();
    ASSERT_EQ(part.size(), whole.size());
    EXPECT_TRUE(part == whole) << "the part redraw left pixels of the moved quad behind";

    texture.reset();
    graphics.reset();
}

} // namespace

