#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "platform/Window.h"
#include "platform/images/ImageDecoder.h"
#include "tests/engine/devices/graphics/GlPictureTest.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempDir.h"

namespace
{

using test::rectQuad;

// One picture of the test screen and where it goes (its natural size, whole pixels).
struct Placed
{
    std::string path;
    int x;
    int y;
    platform::images::Image image{};
    Engine::cTexture* texture = nullptr;
};

// The pictures the build made into the data folder, loaded as textures through the resource manager on
// the OpenGL renderer and drawn as the test screen: the background over the whole screen and the
// objects at their own size.
class TestScreen : public test::GlPictureTest
{
protected:
    void SetUp() override
    {
        test::GlPictureTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());

        pictures = {{"test/background.png", 0, 0}, {"test/seed.png", 24, 24},   {"test/water.png", 144, 24},
                    {"test/barn.png", 264, 24},    {"test/fence.png", 416, 24}, {"test/frame.png", 536, 24},
                    {"test/coin.png", 24, 160}};
        for (Placed& placed : pictures)
        {
            placed.texture = test::loadShippedPicture(files, *resources, placed.path, placed.image);
            ASSERT_NE(placed.texture, nullptr) << placed.path;
        }
    }
    void drawScreen()
    {
        graphics->beginFrame();
        ASSERT_TRUE(graphics->isInFrame());
        for (const Placed& placed : pictures)
            graphics->drawQuad(rectQuad(float(placed.x), float(placed.y), float(placed.image.width),
                                        float(placed.image.height)),
                               placed.texture, 0, 0);
        graphics->endFrame();
    }

    // What the screen must show: each picture over what lies beneath, by its alpha.
    std::vector<int> expectedScreen() const
    {
        std::vector<int> screen(800 * 600 * 3, 0);
        for (const Placed& placed : pictures)
            for (unsigned y = 0; y < placed.image.height; ++y)
                for (unsigned x = 0; x < placed.image.width; ++x)
                {
                    const int sx = placed.x + int(x), sy = placed.y + int(y);
                    if (sx >= 800 || sy >= 600)
                        continue;
                    const std::uint8_t* p = &placed.image.rgba[(std::size_t(y) * placed.image.width + x) * 4];
                    if (p[3] == 0)
                        continue; // the alpha test drops it
                    for (int c = 0; c < 3; ++c)
                    {
                        int& out = screen[(std::size_t(sy) * 800 + sx) * 3 + c];
                        out = (p[c] * p[3] + out * (255 - p[3]) + 127) / 255;
                    }
                }
        return screen;
    }

    // Compares the whole back buffer with the expected screen; reports the first differences.
    void expectScreen(const char* when)
    {
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, rgba));
        const std::vector<int> expected = expectedScreen();
        int wrong = 0;
        std::ostringstream first;
        for (std::size_t i = 0; i < std::size_t(800) * 600; ++i)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(rgba[i * 4 + c]) - expected[i * 3 + c]) > 2)
                {
                    if (wrong++ < 5)
                        first << " (" << i % 800 << "," << i / 800 << ") channel " << c << ": "
                              << int(rgba[i * 4 + c]) << " instead of " << expected[i * 3 + c] << ";";
                    break;
                }
        EXPECT_EQ(wrong, 0) << when << ":" << first.str();
    }

    std::vector<Placed> pictures;
};

TEST_F(TestScreen, EveryPictureIsDrawnTexelForTexel)
{
    drawScreen();
    expectScreen("the test screen");
    for (const Placed& placed : pictures)
    {
        EXPECT_EQ(placed.texture->getImageWidth(), placed.image.width) << placed.path;
        EXPECT_EQ(placed.texture->getUExtent(), 1.0f) << placed.path;
    }
    EXPECT_GT(graphics->getTextureMemory(), 800 * 600 * 4);
}

TEST_F(TestScreen, ThePicturesSurviveASwitchToFullScreenAndBack)
{
    drawScreen();
    settings.setBool(L"graphics", L"fullscreen", true);
    graphics->requestModeReset(true);
    drawScreen();
    ASSERT_TRUE(graphics->isFullscreen());
    settings.setBool(L"graphics", L"fullscreen", false);
    graphics->requestModeReset(true);
    drawScreen();
    ASSERT_FALSE(graphics->isFullscreen());
    expectScreen("after the switches");
}

} // namespace
