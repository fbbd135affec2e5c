/*
 * Checks on the real OpenGL renderer that a saved screenshot holds the pixels of the last frame. A
 * test draws a scene of three flat colours, saves the whole frame or a rectangle of it, then reads
 * the JPEG back from the user folder and samples a few points. The file manager works on temporary
 * folders and is created before the graphics and released after them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cFileManager.h"
#include "platform/Window.h"
#include "platform/images/JpegCodec.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TempDir.h"

namespace
{

using test::rectQuad;
namespace Flag = Engine::RenderFlag;

// The OpenGL renderer with the real file manager over a temporary install and user folder: screenshots
// land in the user folder as JPEG files.
class GlScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(install.path() / "Data/sys");
        // The app_directory given here names the folder below the user's data folder in which
        // readShot() looks, so the two must agree. The file is written before the file manager is
        // created.
        test::writeFile(
            install.path() / "Data/sys/constants.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<constants><game app_directory=\"ShotGame\"/>"
            "</constants>\n");
        params.data_folder = "Data";
        files = std::make_unique<Engine::cFileManager>(params, install.path().wstring());
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        // The pixel checks below mean something only if a real renderer drew the scene, so setup
        // stops on another device.
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
    }
    void TearDown() override
    {
        graphics.reset();
        files.reset();
    }

    // Red on the left half, blue on the right, a green square at (100, 50) - (300, 250).
    void drawScene()
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 400, 600, 0xFFFF0000), nullptr, Flag::kOpaque, 0);
        graphics->drawQuad(rectQuad(400, 0, 400, 600, 0xFF0000FF), nullptr, Flag::kOpaque, 0);
        // Drawn last, so that it covers part of the red half.
        graphics->drawQuad(rectQuad(100, 50, 200, 200, 0xFF00FF00), nullptr, Flag::kOpaque, 0);
        graphics->endFrame();
    }

    platform::images::Image readShot(const std::string& name)
    {
        const std::filesystem::path path = xdg.path() / "ShotGame" / name;
        const std::string bytes = test::readFile(path);
        platform::images::Image image;
        std::string error;
        // If decoding fails the test is marked failed but goes on; the size checks in
        // expectColour() then guard the pixel access.
        EXPECT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 bytes.size(), image, error))
            << path << ": " << error;
        return image;
    }
    static void expectColour(const platform::images::Image& image, unsigned x, unsigned y, int r, int g,
                             int b)
    {
        ASSERT_LT(x, image.width);
        ASSERT_LT(y, image.height);
        // Pixels lie row by row with 4 bytes each. In an 800 wide image, (20, 400) starts at byte
        // (400 * 800 + 20) * 4 = 1280080.
        const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
        // JPEG does not keep colours exactly, hence the tolerance of 10.
        EXPECT_NEAR(p[0], r, 10) << x << "," << y;
        EXPECT_NEAR(p[1], g, 10) << x << "," << y;
        EXPECT_NEAR(p[2], b, 10) << x << "," << y;
    }

    // The temporary folders are declared before the file manager and the graphics, so they are
    // destroyed after them.
    test::ScopedXdgHome xdg;
    test::TempDir install;
    test::FakeConstants constants;
    test::FakeSettings settings;
    sEngineStartParams params;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cGraphics> graphics;
};

TEST_F(GlScreenshots, TheWholeScreenIsWrittenAsAJpegOfTheFrame)
{
    drawScene();
    // Four zeros stand for the whole screen.
    graphics->saveScreenshot(L"shots/whole.jpg", 0, 0, 0, 0);
    const platform::images::Image image = readShot("shots/whole.jpg");
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    expectColour(image, 20, 400, 255, 0, 0);
    expectColour(image, 700, 300, 0, 0, 255);
    expectColour(image, 200, 150, 0, 255, 0);
    EXPECT_TRUE(files->exists("shots/whole.jpg")) << "indexed as a user file";
}

TEST_F(GlScreenshots, ARectangleIsCutFromTheFrame)
{
    drawScene();
    // The numbers are two corners, not a corner and a size: 300 - 100 and 250 - 50 give 200 x 200.
    // Point (5, 5) of the cut is (105, 55) of the frame, just inside the green square.
    graphics->saveScreenshot(L"part.jpg", 100, 50, 300, 250);
    const platform::images::Image image = readShot("part.jpg");
    EXPECT_EQ(image.width, 200u);
    EXPECT_EQ(image.height, 200u);
    expectColour(image, 5, 5, 0, 255, 0);
    expectColour(image, 195, 195, 0, 255, 0);

    // Taken from the same frame without drawing again. The cut spans x 380 to 420, so the border
    // of red and blue at 400 falls on column 20. Columns 5 and 35 keep well away from it, where
    // compression could mix the colours.
    graphics->saveScreenshot(L"edge.jpg", 380, 0, 420, 10);
    const platform::images::Image edge = readShot("edge.jpg");
    EXPECT_EQ(edge.width, 40u);
    expectColour(edge, 5, 5, 255, 0, 0);
    expectColour(edge, 35, 5, 0, 0, 255);
}

} // namespace
