/*
 * Checks what is drawn on top of a finished frame: the lines of counters and debug text, and the
 * bars beside a 4:3 picture in full screen. The tests set constants and settings first, then start
 * the graphics, run frames on the recording device and inspect the logged draws. In a frame's log
 * the batches come first, then the bars, then one draw for each line of text, and the tests pick
 * draws by that order. The unit choice and the frame rate are tested on cScreenOverlay directly.
 */
#include "engine/devices/graphics/cScreenOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/cResourceManager.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/platform/images/ImageFixtures.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using Engine::cScreenOverlay;
using platform::gpu::SpriteVertex;
using test::rectQuad;

TEST(ScreenOverlay, TextureMemoryIsShownInTheLargestFittingUnit)
{
    struct Case
    {
        std::int64_t bytes;
        const wchar_t* line;
    };
    // The amount is cut down to whole units, not rounded: 1048575 bytes are one short of a
    // megabyte and show as 1023 KBytes. The last case exceeds 32 bits, hence the LL.
    for (const Case& c : {Case{0, L"Tex mem: 0 Bytes\n"}, Case{1023, L"Tex mem: 1023 Bytes\n"},
                          Case{1024, L"Tex mem: 1 KBytes\n"}, Case{1048575, L"Tex mem: 1023 KBytes\n"},
                          Case{5 * 1048576, L"Tex mem: 5 MBytes\n"}, Case{1073741824, L"Tex mem: 1 GBytes\n"},
                          Case{3LL << 30, L"Tex mem: 3 GBytes\n"}})
        EXPECT_EQ(cScreenOverlay::textureMemoryLine(c.bytes), c.line) << c.bytes;
}

TEST(ScreenOverlay, TheFrameRateIsMeasuredOverAFifthOfASecond)
{
    platform::gpu::RecordingDevice device;
    cScreenOverlay overlay(device);
    // The times are running totals, 0.02 to 0.2, not frame lengths. Reaching 0.2 is not enough;
    // the call at 0.25 ends the measurement with 10 / 0.25 = 40, so eleven calls count as ten
    // frames.
    for (int i = 1; i <= 10; ++i)
        overlay.countFrame(0.02f * i);
    EXPECT_EQ(overlay.getFps(), 0.0f) << "0.2 s not yet passed";
    overlay.countFrame(0.25f);
    EXPECT_NEAR(overlay.getFps(), 10 / 0.25f, 0.01f);
}

class Overlay : public test::GraphicsTest
{
protected:
    // The draws after the frame's batches (the bars and the overlay text), from the device's log.
    std::vector<Draw> drawsAfter(const std::vector<Draw>& draws, std::size_t batches)
    {
        // The min keeps the start iterator inside the list when a frame has fewer draws than
        // expected; the result is then empty.
        return std::vector<Draw>(draws.begin() + std::ptrdiff_t(std::min(batches, draws.size())),
                                 draws.end());
    }
    // Both quads share texture and flags, so they end up in a single draw of 8 vertices and 4
    // triangles.
    std::vector<Draw> twoQuadFrame()
    {
        return frame(
            [&]
            {
                graphics->drawQuad(rectQuad(10, 10, 20, 20), nullptr, 0, 0);
                graphics->drawQuad(rectQuad(40, 10, 20, 20), nullptr, 0, 0);
            });
    }
};

TEST_F(Overlay, ShowsNothingUnlessTheConstantsAsk)
{
    start();
    const auto draws = twoQuadFrame();
    EXPECT_EQ(draws.size(), 1u) << "only the batch";
    EXPECT_EQ(graphics->getLastOverlayText(), L"");
}

TEST_F(Overlay, ShowsTheCountersTheConstantsAskForAndTheAddedText)
{
    // Constants are set before start() here and in the other tests that use them.
    constants.set(L"graphics", L"show_triangles", L"1");
    constants.set(L"graphics", L"show_fps", L"1");
    constants.set(L"graphics", L"show_texture_memory", L"1");
    constants.set(L"graphics", L"show_cursor_pos", L"1");
    constants.set(L"graphics", L"sys_font_color", L"FF00FF80");
    start();
    // 2048 bytes are the whole total of the freshly started graphics, shown as 2 KBytes.
    graphics->addTextureMemory(2048);
    const auto draws = frame(
        [&]
        {
            graphics->addDebugText(L"hello");
            graphics->drawQuad(rectQuad(10, 10, 20, 20), nullptr, 0, 0);
            graphics->drawQuad(rectQuad(40, 10, 20, 20), nullptr, 0, 0);
        });
    const std::wstring text = graphics->getLastOverlayText();
    EXPECT_EQ(text.rfind(L"hello\nTex mem: 2 KBytes\nFPS: ", 0), 0u) << std::string(text.begin(), text.end());
    // Two quads of two triangles each make 4. The overlay's own quads are not in the count.
    EXPECT_NE(text.find(L"\nPPS: 0\nTPS: 0\nTriangles: 4\n"), std::wstring::npos);
    // The cursor line was asked for above, but it stays out as long as there is no logic to supply
    // a position.
    EXPECT_EQ(text.find(L"X: "), std::wstring::npos) << "no logic, no cursor";
    EXPECT_TRUE(graphics->getDebugText().empty()) << "the debug text starts over each frame";

    // One textured quad per line, in the overlay colour, one below the other from the top left.
    const auto lines = drawsAfter(draws, 1);
    ASSERT_EQ(lines.size(), 6u)
        << "hello, Tex mem, FPS, PPS, TPS, Triangles; the empty last line draws nothing";
    float top = 0.0f;
    for (const Draw& line : lines)
    {
        ASSERT_EQ(line.vertices.size(), 4u);
        EXPECT_NE(line.call.texture, 0u);
        // The constant's hexadecimal text is taken as alpha, red, green, blue.
        EXPECT_EQ(line.vertices[0].color, 0xFF00FF80u);
        EXPECT_EQ(line.vertices[0].x, 0.0f);
        EXPECT_EQ(line.vertices[0].y, top);
        // Vertex 3 is on the lower edge of the quad. Its y must be exactly the top of the next
        // line, so the lines touch without a gap.
        EXPECT_GT(line.vertices[3].y, top);
        top = line.vertices[3].y;
    }
}

TEST_F(Overlay, TheTriangleLineCountsEachFrameAfresh)
{
    constants.set(L"graphics", L"show_triangles", L"1");
    start();
    twoQuadFrame();
    // The frame before had 4 triangles; a counter that was not reset would show 6 here.
    frame([&] { graphics->drawQuad(rectQuad(10, 10, 20, 20), nullptr, 0, 0); });
    EXPECT_EQ(graphics->getLastOverlayText(), L"Triangles: 2\n\n");
    EXPECT_EQ(device->lastClearColor(), 0xFF000000u) << "the triangle view clears to black";
}

// Full screen on a display whose shape is not 4:3: bars around the picture.
class Borders : public Overlay
{
protected:
    void SetUp() override
    {
        Overlay::SetUp();
        // Has to be set before startOn() creates the graphics, as bars are drawn only in full
        // screen.
        settings.setBool(L"graphics", L"fullscreen", true);
    }
    void startOn(int width, int height)
    {
        window.setDesktop(width, height);
        window.setWorkArea({0, 0, width, height});
        // The graphics must exist before picture support is installed, since that call takes both
        // the graphics and the resource manager.
        start();
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
    }
    void TearDown() override
    {
        // The graphics go first, while the resource manager is still there. One test also calls
        // this function itself to start over within its loop.
        graphics.reset();
        resources.reset();
    }
    void addPicture(const std::string& name)
    {
        // The picture is 8 x 8, but the size of a tile on screen comes from the size constants, so
        // the expected coordinates do not depend on this.
        const auto png = test::images::pngOf(test::images::filled(8, 8, 200, 100, 50));
        files.addShipped(name, std::string(png.begin(), png.end()));
    }
    // The first two numbers of a size are the width and height of one tile on screen. Call this
    // before startOn().
    void withTextures(const wchar_t* left_size, const wchar_t* up_size)
    {
        addPicture("ui/side.png");
        addPicture("ui/top.png");
        constants.set(L"graphics", L"left_border_texture", L"ui/side.png");
        constants.set(L"graphics", L"up_border_texture", L"ui/top.png");
        constants.set(L"graphics", L"left_border_texture_size", left_size);
        constants.set(L"graphics", L"up_border_texture_size", up_size);
    }
    // The bars' draw: the last of the frame.
    Draw barsOf(const std::vector<Draw>& draws)
    {
        // After a failed check an empty draw is returned, because back() on an empty list is
        // undefined. The last draw is the bars only while no overlay text is shown.
        EXPECT_FALSE(draws.empty());
        return draws.empty() ? Draw{} : draws.back();
    }
    platform::gpu::TextureId textureOf(const std::string& name)
    {
        // Gives 0 for a name that is not loaded or not a texture, so comparing two handles also
        // needs a check that they are not 0.
        auto* texture = dynamic_cast<Engine::cTexture*>(resources->lookup(name));
        return texture ? texture->getDeviceTexture() : 0;
    }

    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
};

TEST_F(Borders, PlainBarsAboveAndBelowThePictureWithoutTextures)
{
    startOn(1280, 1024);
    const Draw bars = barsOf(twoQuadFrame());
    EXPECT_FALSE(graphics->areBordersShown());
    // Two bars of two triangles each, without shared vertices. At scale 1.6 the picture is 960
    // high, which leaves 32 above it and 32 below, from 992 to 1024.
    ASSERT_EQ(bars.vertices.size(), 12u);
    EXPECT_EQ(bars.call.texture, 0u);
    EXPECT_EQ(bars.call.triangleCount, 4u);
    // Wrapping lets a texture repeat when its coordinates leave the range 0 to 1, as they do on
    // textured bars.
    EXPECT_EQ(bars.call.state.addressU, platform::gpu::Address::Wrap);
    EXPECT_EQ(bars.call.state.srcBlend, platform::gpu::BlendFactor::SrcAlpha);
    const std::vector<std::pair<float, float>> expected = {{0, 0},       {1280, 0}, {1280, 32},   {0, 0},
                                                           {1280, 32},   {0, 32},   {0, 992},     {1280, 992},
                                                           {1280, 1024}, {0, 992},  {1280, 1024}, {0, 1024}};
    for (std::size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(bars.vertices[i].x, expected[i].first) << i;
        EXPECT_EQ(bars.vertices[i].y, expected[i].second) << i;
        EXPECT_EQ(bars.vertices[i].color, 0xFF000000u) << i;
    }
}

TEST_F(Borders, TexturedBarsTileTheirTextureAndMeetThePictureAtTheTextureEdge)
{
    withTextures(L"64 64 0", L"64 32 0");
    startOn(1280, 1024);
    const Draw bars = barsOf(twoQuadFrame());
    EXPECT_TRUE(graphics->areBordersShown());
    ASSERT_EQ(bars.vertices.size(), 12u);
    EXPECT_EQ(bars.call.texture, textureOf("ui/top.png"));
    EXPECT_NE(bars.call.texture, 0u);
    struct UV
    {
        float u, v;
    };
    // Top bar: u = x / 64, v = (y - 32) / 32 + 1; bottom bar: v = 1 - (y - 992) / 32.
    const std::vector<UV> expected = {{0, 0}, {20, 0}, {20, 1}, {0, 0}, {20, 1}, {0, 1},
                                      {0, 1}, {20, 1}, {20, 0}, {0, 1}, {20, 0}, {0, 0}};
    for (std::size_t i = 0; i < 12; ++i)
    {
        EXPECT_FLOAT_EQ(bars.vertices[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(bars.vertices[i].v, expected[i].v) << i;
        EXPECT_EQ(bars.vertices[i].color, 0xFFFFFFFFu) << i;
    }
}

TEST_F(Borders, SideBarsOnAWideDisplayUseTheSideTextureMirrored)
{
    withTextures(L"80 64 0", L"64 32 0");
    // The scale is 1.8, so the picture is 1440 wide and each side bar 240, three tiles of 80. At x
    // = 0 that gives u = -240 / 80 + 1 = -2.
    startOn(1920, 1080);
    const Draw bars = barsOf(twoQuadFrame());
    ASSERT_EQ(bars.vertices.size(), 12u);
    EXPECT_EQ(bars.call.texture, textureOf("ui/side.png"));
    // Left bar 0 .. 240: u = (x - 240) / 80 + 1; right bar 1680 .. 1920: u = 1 - (x - 1680) / 80.
    EXPECT_FLOAT_EQ(bars.vertices[0].u, -2.0f);
    EXPECT_FLOAT_EQ(bars.vertices[1].u, 1.0f);
    EXPECT_EQ(bars.vertices[6].x, 1680.0f);
    EXPECT_FLOAT_EQ(bars.vertices[6].u, 1.0f);
    EXPECT_FLOAT_EQ(bars.vertices[7].u, -2.0f);
    EXPECT_FLOAT_EQ(bars.vertices[2].v, 1080.0f / 64.0f);
}

TEST_F(Borders, BarsStayPlainWithOneTextureOrATileSizeOfZero)
{
    struct Case
    {
        const char* name;
        bool both;
        const wchar_t* size;
    };
    for (const Case& c : {Case{"one texture", false, L"64 32 0"}, Case{"size zero", true, L"0 0 0"}})
    {
        SCOPED_TRACE(c.name);
        // Releases the graphics and resources of the previous round; in the first round there is
        // nothing to release.
        TearDown();
        // Sets all four constants again, which also restores the left texture that the previous
        // case emptied.
        withTextures(c.size, c.size);
        if (!c.both)
            constants.set(L"graphics", L"left_border_texture", L"");
        startOn(1280, 1024);
        const Draw bars = barsOf(twoQuadFrame());
        EXPECT_FALSE(graphics->areBordersShown());
        ASSERT_EQ(bars.vertices.size(), 12u);
        EXPECT_EQ(bars.call.texture, 0u);
        EXPECT_EQ(bars.vertices[5].color, 0xFF000000u);
    }
}

TEST_F(Borders, OnAFourByThreeDisplayTheBarsHaveNoArea)
{
    startOn(1024, 768);
    const Draw bars = barsOf(twoQuadFrame());
    ASSERT_EQ(bars.vertices.size(), 12u);
    // The bars are still built with 12 vertices, but the picture fills the display, so both
    // collapse to zero height at y = 0 and y = 768.
    for (const SpriteVertex& v : bars.vertices)
        EXPECT_TRUE(v.y == 0.0f || v.y == 768.0f) << v.y;
}

TEST_F(Borders, HidingTheBordersRebuildsThemFromTheTextures)
{
    withTextures(L"64 64 0", L"64 32 0");
    startOn(1280, 1024);
    twoQuadFrame();
    ASSERT_TRUE(graphics->areBordersShown());
    // Passing false does not keep the bars hidden: whether they count as shown is worked out again
    // from the textures.
    graphics->setBordersShown(false);
    EXPECT_TRUE(graphics->areBordersShown()) << "both textures are there";
}

TEST_F(Borders, BarsAndTextComeBackAfterALostDevice)
{
    constants.set(L"graphics", L"show_triangles", L"1");
    startOn(1280, 1024);
    twoQuadFrame();
    device->injectLoss();
    // This frame gives the graphics the chance to recover and is not inspected. The one after it
    // must be complete again and use no handle from before the loss.
    twoQuadFrame();
    const auto draws = twoQuadFrame();
    ASSERT_EQ(draws.size(), 3u) << "the batch, the bars, the triangle line";
    for (const Draw& draw : draws)
    {
        EXPECT_EQ(draw.deadHandles, 0);
        EXPECT_FALSE(draw.whileLost);
    }
    EXPECT_EQ(draws[1].vertices.size(), 12u);
    EXPECT_EQ(draws[1].vertices[2].y, 32.0f);
    EXPECT_NE(draws[2].call.texture, 0u);
}

TEST_F(Overlay, WindowedFramesDrawNoBars)
{
    start();
    const auto draws = twoQuadFrame();
    ASSERT_EQ(draws.size(), 1u);
    // Two quads of 4 vertices: the batch alone, with no bars after it.
    EXPECT_EQ(draws[0].vertices.size(), 8u);
}

} // namespace
