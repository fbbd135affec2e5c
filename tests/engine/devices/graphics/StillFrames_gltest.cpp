#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/iGraphics.h"
#include "platform/gpu/GlDevice.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using test::rectQuad;

// The renderer on the test window, skipping still frames.
std::unique_ptr<Engine::cGraphics> stillFrameGraphics()
{
    sEngineStartParams params;
    params.window = &test::glTestWindow();
    auto graphics = std::make_unique<Engine::cGraphics>(params);
    graphics->setSkipStillFrames(true);
    return graphics;
}

// A frame of a grey background, a half-transparent textured quad at x over a half-transparent red one,
// and (far_quad) a quad in the lower right corner that moves down with x.
void drawMovingQuadScene(Engine::cGraphics& graphics, test::DeviceTexture& texture, float x, bool far_quad)
{
    graphics.beginFrame();
    graphics.drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
    graphics.drawQuad(rectQuad(x, 200.25f, 64.5f, 40, 0xC0FFFFFF), &texture, 0, 0);
    graphics.drawQuad(rectQuad(130, 210, 50, 50, 0x80FF0000), nullptr, 0, 0);
    if (far_quad)
        graphics.drawQuad(rectQuad(700, 400 + x / 4, 40, 30, 0xFF3050C0), nullptr, 0, 0);
    graphics.endFrame();
}

// The colours of the whole 800x600 back buffer as RGB bytes (a frame drawn in the window has no alpha of
// its own, and the player sees none).
std::vector<std::uint8_t> backBuffer(Engine::cGraphics& graphics)
{
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(graphics.getDevice().readPixels(0, 0, 800, 600, rgba));
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// Draws the next frame as a part redraw (only what changed since the frame before), then the same frame
// whole, then once more (a still frame); true when the part and the whole redraw give the same picture.
bool partRedrawLikeWhole(Engine::cGraphics& graphics, const std::function<void()>& frame)
{
    frame();
    EXPECT_FALSE(graphics.isShowingStillFrame());
    const std::vector<std::uint8_t> part = backBuffer(graphics);
    graphics.setSkipStillFrames(false);
    frame();
    graphics.setSkipStillFrames(true);
    frame();
    return part == backBuffer(graphics);
}

// Whether presents of parts keep the test window, at the frame's own size (the tests of what the window
// holds need both).
bool keepsPartsOfAnUnscaledWindow(const platform::gpu::GlDevice& gl)
{
    const platform::WindowPoint size = test::glTestWindow().drawableSize();
    return gl.presentsChangesOnly() && size.x == 800 && size.y == 600;
}

std::unique_ptr<test::DeviceTexture> greenTexture(Engine::cGraphics& graphics)
{
    return std::make_unique<test::DeviceTexture>(graphics.getDevice(), 2, 2,
                                                 test::DeviceTexture::filled(2, 2, 0xFF20A040));
}

// Frames drawn straight into the window (where the window system allows it), or always through the
// frame's own buffer: the pictures must be the same either way.
class GlPartRedraws : public ::testing::TestWithParam<bool>
{
protected:
    std::unique_ptr<Engine::cGraphics> makeGraphics()
    {
        auto graphics = stillFrameGraphics();
        if (auto* gl = dynamic_cast<platform::gpu::GlDevice*>(&graphics->getDevice()))
            gl->allowFramesInWindow(GetParam());
        return graphics;
    }
};

// On OpenGL a still frame leaves the last drawn picture in the back buffer (screenshots read it), and
// a texture written since it was drawn makes the next frame draw again.
TEST(GlStillFrames, TheBackBufferKeepsTheShownPictureUntilATextureChanges)
{
    auto graphics = stillFrameGraphics();
    ASSERT_STREQ(graphics->getDevice().name(), "opengl");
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
TEST_P(GlPartRedraws, APartRedrawGivesThePictureOfAWholeRedraw)
{
    auto graphics = makeGraphics();
    auto texture = greenTexture(*graphics);
    float x = 100.0f;
    const auto frame = [&] { drawMovingQuadScene(*graphics, *texture, x, false); };

    frame();
    x = 141.5f;
    EXPECT_TRUE(partRedrawLikeWhole(*graphics, frame)) << "the part redraw left pixels of the moved quad behind";

    texture.reset();
    graphics.reset();
}

// Changes far apart are drawn again as separate rectangles, and two overlapping quads that swap their
// order change pixels where they overlap: the picture is still the one a whole redraw gives.
TEST_P(GlPartRedraws, RedrawsOfChangesApartAndOfSwappedQuadsGiveThePictureOfAWholeRedraw)
{
    auto graphics = makeGraphics();
    struct Step
    {
        float left_x;     // a quad near the top left corner
        float right_y;    // one near the bottom right corner
        bool red_on_top;  // the order of two overlapping quads in the middle
    };
    Step step{20.0f, 500.0f, true};
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(step.left_x, 30.5f, 30, 20, 0xC020A040), nullptr, 0, 0);
        const Engine::sQuad red = rectQuad(380, 280, 40, 40, 0xB0FF0000);
        const Engine::sQuad blue = rectQuad(395, 295, 40, 40, 0xB00000FF);
        graphics->drawQuad(step.red_on_top ? blue : red, nullptr, 0, 0);
        graphics->drawQuad(step.red_on_top ? red : blue, nullptr, 0, 0);
        graphics->drawQuad(rectQuad(700, step.right_y, 50, 40, 0xFFFFFF40), nullptr, 0, 0);
        graphics->endFrame();
    };

    frame();
    for (const Step next : {Step{35.5f, 520.25f, true}, Step{35.5f, 520.25f, false}, Step{60.0f, 470.0f, true}})
    {
        step = next;
        EXPECT_TRUE(partRedrawLikeWhole(*graphics, frame))
            << "the part redraw differs from a whole one, the left quad at " << next.left_x
            << (next.red_on_top ? ", red on top" : ", blue on top");
    }

    graphics.reset();
}

// Customers a step further, each a half-transparent body under a wider balloon: the body below the
// balloon is a rectangle of its own (the box around both would hold too much that did not change), and
// the picture is still the one a whole redraw gives.
TEST(GlStillFrames, WalkingFiguresCutApartGiveThePictureOfAWholeRedraw)
{
    auto graphics = stillFrameGraphics();
    float step = 0.0f;
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
        for (const float x : {100.0f, 160.0f, 500.0f})
        {
            graphics->drawQuad(rectQuad(x + 40 + step, 300, 20, 100, 0xA0C04020), nullptr, 0, 0);
            graphics->drawQuad(rectQuad(x + step, 280, 100, 30, 0xC0F0F0F0), nullptr, 0, 0);
        }
        graphics->endFrame();
    };

    frame();
    for (const float next : {2.0f, 3.5f, 6.25f})
    {
        step = next;
        EXPECT_TRUE(partRedrawLikeWhole(*graphics, frame))
            << "the part redraw differs from a whole one, a step of " << next;
    }

    graphics.reset();
}

// A quad's changed pixels are taken from its box to the whole pixels around it: edges at any fraction
// of a pixel (on a pixel's edge, just before or after its centre) leave no pixel of the old place or the
// new one undrawn. A blended colour and a stretched picture, filtered, walk in steps of fractions.
TEST(GlStillFrames, QuadsMovedBySubPixelStepsGiveThePictureOfAWholeRedraw)
{
    auto graphics = stillFrameGraphics();
    auto texture = std::make_unique<test::DeviceTexture>(graphics->getDevice(), 2, 2,
                                                         test::DeviceTexture::filled(2, 2, 0xE0F0C020));
    float x = 100.0f;
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(x, 200.0f + (x - 100.0f), 30.25f, 20.5f, 0xC02040F0), nullptr, 0, 0);
        graphics->drawQuad(rectQuad(300.0f - x, 400.0f, 41.0f + (x - 100.0f), 33.0f), texture.get(),
                           Engine::RenderFlag::kLinear, 0);
        graphics->endFrame();
    };

    frame();
    for (const float next : {100.001f, 100.25f, 100.4999f, 100.5f, 100.5001f, 100.75f, 100.999f, 101.0f, 102.5f})
    {
        x = next;
        EXPECT_TRUE(partRedrawLikeWhole(*graphics, frame)) << "the part redraw differs from a whole one at " << next;
    }

    texture.reset();
    graphics.reset();
}

// Presents of changed parts put only those parts into the window, which then holds the same picture
// as the back buffer (a whole present would copy the whole of it).
TEST_P(GlPartRedraws, AfterPresentsOfPartsTheWindowHoldsTheWholePicture)
{
    auto graphics = makeGraphics();
    auto* gl = dynamic_cast<platform::gpu::GlDevice*>(&graphics->getDevice());
    ASSERT_NE(gl, nullptr);
    if (!keepsPartsOfAnUnscaledWindow(*gl))
    {
        graphics.reset();
        GTEST_SKIP() << "the window system shows whole windows only, or the window is not 800x600";
    }
    auto texture = greenTexture(*graphics);
    float x = 100.0f;
    const auto frame = [&] { drawMovingQuadScene(*graphics, *texture, x, true); };

    frame();
    std::vector<std::uint8_t> window;
    EXPECT_FALSE(gl->readWindowPixels(0, 0, 800, 600, window)) << "a whole frame is swapped onto the screen";
    for (const float next : {141.5f, 300.0f, 520.25f})
    {
        x = next;
        frame();
        ASSERT_FALSE(graphics->isShowingStillFrame());
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, back));
        ASSERT_TRUE(gl->readWindowPixels(0, 0, 800, 600, window)) << "a part is copied into the kept window";
        ASSERT_EQ(window.size(), back.size());
        // The window has no alpha of its own: the colours are compared.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < back.size(); i += 4)
            differing += window[i] != back[i] || window[i + 1] != back[i + 1] || window[i + 2] != back[i + 2];
        EXPECT_EQ(differing, 0u) << "pixels of the window differ from the back buffer, the quad at " << next;
    }
    EXPECT_EQ(gl->drawsFramesInWindow(), GetParam()) << "after presents of parts, frames go into the window";

    // Switched the other way, the next frame is drawn whole into the other buffer, and shows the same.
    gl->allowFramesInWindow(!GetParam());
    const std::vector<std::uint8_t> before = backBuffer(*graphics);
    x = 100.0f;
    frame();
    x = 520.25f;
    frame();
    EXPECT_EQ(gl->drawsFramesInWindow(), !GetParam());
    EXPECT_TRUE(backBuffer(*graphics) == before) << "the frame drawn after the switch differs";

    // A fill of the window (as at start-up) hides the frame and leaves the window's buffer undefined: the
    // next frame, though like the shown one, is drawn and presented again, the same picture.
    gl->presentFill(graphics->getDevice().backBuffer(), 0xFF0000FF);
    frame();
    EXPECT_FALSE(graphics->isShowingStillFrame()) << "the window kept showing the fill";
    EXPECT_TRUE(backBuffer(*graphics) == before) << "the frame drawn after the fill differs";

    texture.reset();
    graphics.reset();
}

// Whether every pixel of the rectangle lies in one of the copies.
bool coveredBy(const std::vector<platform::gpu::PixelRect>& copies, const platform::gpu::PixelRect& rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
        {
            bool held = false;
            for (const platform::gpu::PixelRect& copy : copies)
                held = held || platform::gpu::contains(copy, platform::gpu::PixelRect{x, y, 1, 1});
            if (!held)
                return false;
        }
    return true;
}

// A frame that only moved one small picture goes to the screen as copies around its old and new places
// alone (the device's record of what it sent to the window says so), and the screen shows the move.
TEST_P(GlPartRedraws, AFrameThatMovedOneSmallPictureCopiesOnlyAroundIt)
{
    using platform::gpu::PixelRect;
    auto graphics = makeGraphics();
    auto* gl = dynamic_cast<platform::gpu::GlDevice*>(&graphics->getDevice());
    ASSERT_NE(gl, nullptr);
    if (!keepsPartsOfAnUnscaledWindow(*gl))
    {
        graphics.reset();
        GTEST_SKIP() << "the window system shows whole windows only, or the window is not 800x600";
    }
    auto texture = greenTexture(*graphics);
    constexpr float kY = 300.0f;
    constexpr float kSide = 24.0f;
    float x = 200.0f;
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(600, 100, 80, 60, 0xFF3050C0), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(80, 450, 120, 90, 0xC0FF0000), nullptr, 0, 0);
        graphics->drawQuad(rectQuad(x, kY, kSide, kSide), texture.get(), Engine::RenderFlag::kOpaque, 0);
        graphics->endFrame();
    };

    frame();
    EXPECT_TRUE(gl->lastScreenSend().swapped) << "the first frame goes to the screen whole";
    // A step, a jump right and one back left (by a fraction of a pixel, so its edges fall inside pixels).
    for (const float next : {206.0f, 260.5f, 250.25f})
    {
        const float before = x;
        x = next;
        frame();
        ASSERT_FALSE(graphics->isShowingStillFrame());
        const platform::gpu::GlDevice::ScreenSend& sent = gl->lastScreenSend();
        EXPECT_FALSE(sent.swapped) << "the whole window was swapped for a move to " << next;
        ASSERT_FALSE(sent.copies.empty()) << "nothing was sent for a move to " << next;

        const auto placeAt = [&](float left)
        {
            const int first = int(std::floor(left));
            return PixelRect{first, int(kY), int(std::ceil(left + kSide)) - first, int(kSide)};
        };
        const PixelRect old_place = placeAt(before);
        const PixelRect new_place = placeAt(next);
        // A pixel's margin on each side, for the edges of the box the changes are taken from.
        PixelRect around = platform::gpu::unite(old_place, new_place);
        around = {around.x - 1, around.y - 1, around.width + 2, around.height + 2};
        std::int64_t copied = 0;
        for (const PixelRect& copy : sent.copies)
        {
            EXPECT_TRUE(platform::gpu::contains(around, copy))
                << "a copy of " << copy.x << "," << copy.y << " " << copy.width << "x" << copy.height
                << " reaches past the moved picture at " << next;
            copied += platform::gpu::areaOf(copy);
        }
        EXPECT_LE(copied, platform::gpu::areaOf(around))
            << "more pixels were copied than lie around the picture, at " << next;
        EXPECT_TRUE(coveredBy(sent.copies, old_place)) << "the old place is not sent, the picture at " << next;
        EXPECT_TRUE(coveredBy(sent.copies, new_place)) << "the new place is not sent, the picture at " << next;

        // On the screen: the picture at its new place, the background where only the old one was.
        EXPECT_EQ(test::shownPixel(new_place.x + 12, int(kY) + 12), 0x20A040u) << "the picture at " << next;
        const int left_behind = next > before ? old_place.x + 1 : old_place.x + old_place.width - 2;
        EXPECT_EQ(test::shownPixel(left_behind, int(kY) + 12), 0x808080u) << "where it was, before " << next;
    }

    texture.reset();
    graphics.reset();
}

// The window's buffer has no stencil: a frame with a mask after frames drawn straight into the window
// goes on in the frame's own buffer from what the window held, and gives the picture of a whole redraw.
// Frames go back into the window once masks stayed away long enough.
TEST(GlStillFrames, AMaskAfterFramesInTheWindowGivesThePictureOfAWholeRedraw)
{
    auto graphics = stillFrameGraphics();
    auto* gl = dynamic_cast<platform::gpu::GlDevice*>(&graphics->getDevice());
    ASSERT_NE(gl, nullptr);
    if (!keepsPartsOfAnUnscaledWindow(*gl))
    {
        graphics.reset();
        GTEST_SKIP() << "the window system shows whole windows only, or the window is not 800x600";
    }
    auto texture = greenTexture(*graphics);
    // Left texel opaque, right texel transparent: only the left half of the writer marks the stencil.
    auto half = std::make_unique<test::DeviceTexture>(graphics->getDevice(), 2, 1,
                                                      std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 255, 0});
    float x = 100.0f;
    bool lit = false;
    const auto frame = [&]
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF808080), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(x, 200.25f, 64.5f, 40, 0xC0FFFFFF), texture.get(), 0, 0);
        if (lit)
        {
            graphics->drawQuad(rectQuad(300, 300, 200, 100), half.get(), Engine::RenderFlag::kMaskWriter, 0);
            graphics->drawQuad(rectQuad(250, 280, 300, 150, 0xFFFF0000), nullptr,
                               Engine::RenderFlag::kMasked | Engine::RenderFlag::kOpaque, 0);
        }
        graphics->endFrame();
    };
    for (const float next : {100.0f, 141.5f, 300.0f})
    {
        x = next;
        frame();
    }
    ASSERT_TRUE(gl->drawsFramesInWindow()) << "after presents of parts, frames go into the window";

    lit = true;
    x = 320.0f;
    EXPECT_TRUE(partRedrawLikeWhole(*graphics, frame)) << "the frame with the mask differs from a whole redraw";
    EXPECT_FALSE(gl->drawsFramesInWindow()) << "a frame with a mask is drawn in the frame's own buffer";
    std::vector<std::uint8_t> inside, outside;
    ASSERT_TRUE(graphics->getDevice().readPixels(350, 350, 1, 1, inside));
    ASSERT_TRUE(graphics->getDevice().readPixels(450, 350, 1, 1, outside));
    EXPECT_EQ((std::vector<std::uint8_t>{inside[0], inside[1], inside[2]}), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ((std::vector<std::uint8_t>{outside[0], outside[1], outside[2]}),
              (std::vector<std::uint8_t>{128, 128, 128}))
        << "the transparent half of the mask lets nothing through";

    lit = false;
    for (unsigned i = 0; i < platform::gpu::GlDevice::kFramesBeforeWindowAgain; ++i)
    {
        x = 100.0f + float(i % 50);
        frame();
    }
    x = 330.0f;
    EXPECT_TRUE(partRedrawLikeWhole(*graphics, frame)) << "the frame after the mask differs from a whole redraw";
    EXPECT_TRUE(gl->drawsFramesInWindow()) << "frames without masks go into the window again";

    half.reset();
    texture.reset();
    graphics.reset();
}

INSTANTIATE_TEST_SUITE_P(Targets, GlPartRedraws, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "frames_in_the_window" : "frames_in_their_buffer"; });

// A wholly opaque picture blended over a background is drawn without blending: it must give the pixels
// that blending gives. The reference is the same picture with one far texel a shade see-through, which
// keeps the blend; the compared corner lies beyond that texel's reach.
TEST(GlOpaquePictures, LookTheSameDrawnWithoutBlending)
{
    auto graphics = stillFrameGraphics();
    graphics->setSkipStillFrames(false);
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 4 == 3) ? 255 : std::uint8_t(i * 37 + 11);
    std::vector<std::uint8_t> see_through_pixels = pixels;
    see_through_pixels[(3 * 4 + 3) * 4 + 3] = 254;
    test::DeviceTexture opaque(graphics->getDevice(), 4, 4, pixels);
    test::DeviceTexture see_through(graphics->getDevice(), 4, 4, see_through_pixels);
    EXPECT_TRUE(graphics->getDevice().isTextureOpaque(opaque.getDeviceTexture()));
    EXPECT_FALSE(graphics->getDevice().isTextureOpaque(see_through.getDeviceTexture()));

    const auto corner = [&](test::DeviceTexture& picture)
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFFC03020), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(100.25f, 100, 200, 200, 0xFFE0F0FF), &picture, Engine::RenderFlag::kLinear, 0);
        graphics->endFrame();
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(90, 90, 110, 110, rgba));
        return rgba;
    };
    const std::vector<std::uint8_t> unblended = corner(opaque);
    const std::vector<std::uint8_t> blended = corner(see_through);
    ASSERT_EQ(unblended.size(), blended.size());
    EXPECT_TRUE(unblended == blended) << "drawing the opaque picture without blending changed its pixels";
}

} // namespace
