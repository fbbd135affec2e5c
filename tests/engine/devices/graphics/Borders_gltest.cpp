/*
 * Reads pixels back from the real OpenGL renderer to check what fills the bars around a 4:3
 * picture in full screen. A test sets its constants first, then startFullScreen makes the renderer
 * and requests the switch, which takes effect with the next drawn frame. After one more frame,
 * probe picks a point in a bar and one in the picture, and pixel reads their colours. The window
 * is shared, so TearDown takes it back out of full screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cResourceManager.h"
#include "platform/Window.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/platform/images/ImageFixtures.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using test::rectQuad;
namespace Flag = Engine::RenderFlag;

// The OpenGL renderer switched to full screen on the display (wider than 4:3 or taller), the picture a
// plain blue screen, the bars around it drawn from the border textures when they are configured.
class GlBorders : public ::testing::Test
{
protected:
    // Makes no renderer yet, so that each test can still set the border constants. Red at the
    // sides, green at the top and the blue picture can be told apart by a single pixel.
    void SetUp() override
    {
        addPicture("ui/side.png", 255, 0, 0);
        addPicture("ui/top.png", 0, 255, 0);
        params.window = &test::glTestWindow();
    }
    void TearDown() override
    {
        // The window outlives this test, so it must not be left in full screen. The request only
        // takes effect with a frame, hence the scene drawn after it. The pointer is null if a test
        // ended before making its renderer.
        if (graphics && graphics->isFullscreen())
        {
            settings.setBool(L"graphics", L"fullscreen", false);
            graphics->requestModeReset(true);
            drawScene();
        }
        graphics.reset();
        resources.reset();
    }
    void addPicture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // The picture is encoded as a real PNG, so the border goes through the same decoding as a
        // shipped file.
        const auto png = test::images::pngOf(test::images::filled(8, 8, r, g, b));
        files.addShipped(name, std::string(png.begin(), png.end()));
    }
    void startFullScreen()
    {
        graphics = std::make_unique<Engine::cGraphics>(params);
        // Makes sure that the pixels read later come from OpenGL and not from another device the
        // renderer may choose.
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
        // The setting holds the wanted mode and the request only asks for it to be applied, so the
        // setting has to come first.
        settings.setBool(L"graphics", L"fullscreen", true);
        graphics->requestModeReset(true);
        drawScene();
        ASSERT_TRUE(graphics->isFullscreen());
    }
    void drawScene()
    {
        graphics->beginFrame();
        // The colour is ARGB, here opaque blue, and the quad covers the whole 800 x 600 virtual
        // screen; anything not blue is therefore outside the picture.
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF0000FF), nullptr, Flag::kOpaque, 0);
        graphics->endFrame();
    }
    std::vector<int> pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        // An ASSERT can't be used in a function that returns a value. If the read fails, the empty
        // result below matches no expected colour, and no missing byte is touched.
        EXPECT_TRUE(graphics->getDevice().readPixels(x, y, 1, 1, rgba)) << x << "," << y;
        if (rgba.size() < 4)
            return {};
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Where a bar pixel and a picture pixel lie in the back buffer, and which texture the bars use.
    // On a 4:3 display there are no bars to probe.
    struct Probe
    {
        int bar_x, bar_y, picture_x, picture_y;
        // True when the bars stand left and right, false when they lie above and below.
        bool sides;
        bool bars;
    };
    // Takes the middle of the left or top bar and the middle of the screen. On 1920 x 1080 the
    // side bars are 240 wide, so the points are (120, 540) and (960, 540); on 1280 x 1024 the top
    // bar is 32 high and its point is (640, 16).
    Probe probe() const
    {
        const Engine::sScreenLayout layout = graphics->currentLayout();
        const bool sides = layout.offsetX > 0.0f;
        const bool bars = sides || layout.offsetY > 0.0f;
        if (sides)
            return {int(layout.offsetX) / 2, layout.modeHeight / 2, layout.modeWidth / 2,
                    layout.modeHeight / 2, true, bars};
        return {layout.modeWidth / 2, int(layout.offsetY) / 2, layout.modeWidth / 2, layout.modeHeight / 2,
                false, bars};
    }

    // The fakes are declared before the renderer, so they are destroyed after it.
    test::FakeConstants constants;
    test::FakeSettings settings;
    test::FakeFileManager files;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
};

TEST_F(GlBorders, TheBarsShowTheirTextureAroundThePicture)
{
    // Both directions are configured because the shape of the display decides which bars appear.
    constants.set(L"graphics", L"left_border_texture", L"ui/side.png");
    constants.set(L"graphics", L"up_border_texture", L"ui/top.png");
    constants.set(L"graphics", L"left_border_texture_size", L"16 16 0");
    constants.set(L"graphics", L"up_border_texture_size", L"16 16 0");
    startFullScreen();
    drawScene();
    const Probe at = probe();
    if (!at.bars)
        GTEST_SKIP() << "the display is 4:3: no bars";
    EXPECT_TRUE(graphics->areBordersShown());
    EXPECT_EQ(pixel(at.bar_x, at.bar_y),
              at.sides ? (std::vector<int>{255, 0, 0}) : (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixel(at.picture_x, at.picture_y), (std::vector<int>{0, 0, 255}));
}

TEST_F(GlBorders, WithATileSizeOfZeroTheBarsArePlainBlack)
{
    // Grey makes the check meaningful: a bar that was never drawn would show 128, 128, 128 and not
    // black. The tile sizes are left unset on purpose, which is the zero of the test's name.
    constants.set(L"graphics", L"back_color", L"FF808080");
    constants.set(L"graphics", L"left_border_texture", L"ui/side.png");
    constants.set(L"graphics", L"up_border_texture", L"ui/top.png");
    startFullScreen();
    drawScene();
    const Probe at = probe();
    if (!at.bars)
        GTEST_SKIP() << "the display is 4:3: no bars";
    EXPECT_FALSE(graphics->areBordersShown());
    EXPECT_EQ(pixel(at.bar_x, at.bar_y), (std::vector<int>{0, 0, 0})) << "drawn over the grey clear colour";
    EXPECT_EQ(pixel(at.picture_x, at.picture_y), (std::vector<int>{0, 0, 255}));
}

} // namespace
