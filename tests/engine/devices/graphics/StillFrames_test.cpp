#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/devices/graphics/GraphicsFixture.h"

namespace
{

using EventKind = platform::gpu::RecordingDevice::EventKind;
using test::rectQuad;

// A renderer that skips still frames, drawing a small scene whose parts a case changes between two
// frames.
class StillFrames : public test::TwoTextureTest
{
protected:
    void SetUp() override
    {
        TwoTextureTest::SetUp();
        texture = texture_a.get();
        graphics->setSkipStillFrames(true);
    }

    void drawScene()
    {
        Engine::sQuad quad = rectQuad(x, 10, 20, 20);
        quad.constants = &constants;
        graphics->drawQuad(quad, texture, 0, 0);
        graphics->drawQuad(rectQuad(100, 100, 50, 50), nullptr, 0, 0);
        if (extra)
            graphics->drawQuad(rectQuad(extra_x, 200, 64, 34, extra_color), texture_b.get(), extra_flags, 0);
        if (!debug_text.empty())
            graphics->addDebugText(debug_text);
        if (model)
            graphics->drawModel(nullptr, 0, 0);
    }

    // The device's events of one frame of the scene.
    std::vector<EventKind> sceneFrame()
    {
        frame([this] { drawScene(); });
        std::vector<EventKind> kinds;
        for (const auto& event : device->events())
            kinds.push_back(event.kind);
        return kinds;
    }

    static bool drawn(const std::vector<EventKind>& kinds)
    {
        return !kinds.empty() && kinds.back() == EventKind::Present;
    }

public:
    // Changes made outside the frame's draws.
    void writeTexturePixels()
    {
        const auto pixels = test::DeviceTexture::filled(2, 2, 0xFF0000FF);
        device->updateTexture(texture_a->getDeviceTexture(), 0, 0, 2, 2, pixels.data(), 8);
    }
    void requestRepaint() { window.requestRepaint(); }
    void setWireframe() { graphics->setWireframe(true); }

    test::DeviceTexture* texture = nullptr;
    float x = 10.0f;
    float constant_value[4] = {1, 2, 3, 4};
    std::vector<Engine::sShaderConstant> constants{{0, constant_value, 1}};
    std::wstring debug_text;
    bool model = false;
    // A quad of its own over the scene: its place, colour and flags.
    bool extra = false;
    float extra_x = 200.0f;
    std::uint32_t extra_color = 0;
    unsigned extra_flags = 0;
};

TEST_F(StillFrames, AFrameLikeTheShownOneIsNeitherDrawnNorPresented)
{
    EXPECT_TRUE(drawn(sceneFrame())) << "the first frame is always drawn";
    EXPECT_FALSE(graphics->isShowingStillFrame());
    const std::vector<EventKind> second = sceneFrame();
    EXPECT_EQ(second, (std::vector<EventKind>{EventKind::BeginFrame})) << "the device only saw the frame begin";
    EXPECT_TRUE(graphics->isShowingStillFrame());
    EXPECT_FALSE(drawn(sceneFrame())) << "and it stays still";
}

TEST_F(StillFrames, EveryFrameIsDrawnWhileSkippingIsOff)
{
    graphics->setSkipStillFrames(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(drawn(sceneFrame())) << "frame " << i;
    EXPECT_FALSE(graphics->isShowingStillFrame());
}

struct ChangeCase
{
    const char* name;
    std::function<void(StillFrames&)> change;
};

class StillFrameChanges : public StillFrames, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(StillFrameChanges, AnyChangeOfWhatIsShownDrawsTheFrame)
{
    ASSERT_TRUE(drawn(sceneFrame()));
    ASSERT_FALSE(drawn(sceneFrame()));
    GetParam().change(*this);
    const std::vector<Draw> draws = frame([this] { drawScene(); });
    EXPECT_FALSE(graphics->isShowingStillFrame());
    EXPECT_FALSE(device->events().empty());
    EXPECT_EQ(device->events().back().kind, EventKind::Present);
    EXPECT_FALSE(draws.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, StillFrameChanges,
    ::testing::Values(
        ChangeCase{"a_quad_moved", [](StillFrames& t) { t.x += 0.5f; }},
        ChangeCase{"another_texture", [](StillFrames& t) { t.texture = t.texture_b.get(); }},
        ChangeCase{"texture_pixels_written", [](StillFrames& t) { t.writeTexturePixels(); }},
        ChangeCase{"shader_constant_values", [](StillFrames& t) { t.constant_value[2] = 7.0f; }},
        ChangeCase{"debug_text", [](StillFrames& t) { t.debug_text = L"hello"; }},
        ChangeCase{"a_model_queued", [](StillFrames& t) { t.model = true; }},
        ChangeCase{"the_window_asked_for_its_picture", [](StillFrames& t) { t.requestRepaint(); }},
        ChangeCase{"wireframe", [](StillFrames& t) { t.setWireframe(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A quad with alpha 0 at every corner, blended source over what is there, leaves every pixel as it
// was (an invisible button over a walking customer): moving it changes nothing on screen, and it is not
// drawn. A quad that adds, masks, is drawn opaque or has a corner above 0 changes pixels.
struct InvisibleCase
{
    const char* name;
    std::uint32_t color;
    unsigned flags;
    bool changes_pixels;
};

class InvisibleQuads : public StillFrames, public ::testing::WithParamInterface<InvisibleCase>
{
};

TEST_P(InvisibleQuads, MovingAQuadThatLeavesPixelsAsTheyWereIsAStillFrame)
{
    const InvisibleCase& c = GetParam();
    extra = true;
    extra_color = c.color;
    extra_flags = c.flags;
    ASSERT_TRUE(drawn(sceneFrame()));
    ASSERT_FALSE(drawn(sceneFrame()));
    extra_x += 3.0f;
    const std::vector<Draw> draws = frame([this] { drawScene(); });
    EXPECT_EQ(graphics->isShowingStillFrame(), !c.changes_pixels);
    // Drawn whole, the frame has the two quads of the scene, and the third only where it shows.
    graphics->setSkipStillFrames(false);
    std::size_t quads = 0;
    for (const Draw& draw : frame([this] { drawScene(); }))
        quads += draw.call.triangleCount / 2;
    EXPECT_EQ(quads > 2, c.changes_pixels) << quads << " quads drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, InvisibleQuads,
    ::testing::Values(InvisibleCase{"alpha_0_blended", 0x00FFFFFF, 0, false},
                      InvisibleCase{"alpha_0_black", 0x00000000, 0, false},
                      InvisibleCase{"alpha_0_alpha_tested", 0x00FFFFFF, Engine::RenderFlag::kOwnAlphaRef, false},
                      InvisibleCase{"alpha_1_blended", 0x01FFFFFF, 0, true},
                      InvisibleCase{"alpha_0_added", 0x00FFFFFF, Engine::RenderFlag::kAdditive, true},
                      InvisibleCase{"alpha_0_multiplied", 0x00FFFFFF, Engine::RenderFlag::kMultiply, true},
                      InvisibleCase{"alpha_0_drawn_opaque", 0x00FFFFFF, Engine::RenderFlag::kOpaque, true},
                      InvisibleCase{"alpha_0_mask_writer", 0x00FFFFFF, Engine::RenderFlag::kMaskWriter, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The recording device counts presents: a still frame adds none, a planted change adds one.
TEST_F(StillFrames, OnlyAChangedFrameIsCountedAsAPresent)
{
    sceneFrame();
    const int presents = device->presentCount();
    for (int i = 0; i < 5; ++i)
        sceneFrame();
    EXPECT_EQ(device->presentCount(), presents) << "five still frames";
    x = 12.0f;
    sceneFrame();
    EXPECT_EQ(device->presentCount(), presents + 1) << "a quad moved";
}

TEST_F(StillFrames, FramesWithAModelAreNeverTakenAsStill)
{
    model = true;
    EXPECT_TRUE(drawn(sceneFrame()));
    EXPECT_TRUE(drawn(sceneFrame())) << "a model moves by itself";
}

TEST_F(StillFrames, AFrameBackToTheShownPictureAfterAChangeIsDrawnOnceThenStill)
{
    ASSERT_TRUE(drawn(sceneFrame()));
    x = 30.0f;
    EXPECT_TRUE(drawn(sceneFrame()));
    x = 10.0f;
    EXPECT_TRUE(drawn(sceneFrame())) << "the window shows the moved quad";
    EXPECT_FALSE(drawn(sceneFrame()));
}

TEST_F(StillFrames, AFrameThatOnlyMovedAQuadClearsAndDrawsOnlyWhereItWasAndIs)
{
    ASSERT_TRUE(drawn(sceneFrame()));
    EXPECT_FALSE(device->lastClearClip()) << "the first frame draws the whole back buffer";
    EXPECT_FALSE(device->lastPresentArea()) << "and shows it whole";
    x = 30.0f;
    EXPECT_TRUE(drawn(sceneFrame()));
    // The quad covered 10..30 and now covers 30..50 (less half a pixel), rows 10..30.
    ASSERT_TRUE(device->lastClearClip());
    EXPECT_EQ(*device->lastClearClip(), (platform::gpu::PixelRect{9, 9, 42, 22}));
    ASSERT_TRUE(device->lastPresentArea()) << "the present has only the change to show";
    EXPECT_EQ(*device->lastPresentArea(), (platform::gpu::PixelRect{9, 9, 42, 22}));

    writeTexturePixels();
    x = 10.0f;
    EXPECT_TRUE(drawn(sceneFrame()));
    EXPECT_FALSE(device->lastClearClip()) << "a texture written since draws everything again";
    EXPECT_FALSE(device->lastPresentArea());
}

// Under several changed rectangles, a batch is drawn under each of those it reaches into before the
// next batch: its draws differ only by their clip rectangle (a software renderer pays at each draw for a
// change of texture), and each pixel, under one rectangle, still sees the batches in order.
TEST_F(StillFrames, EachBatchIsDrawnUnderEveryChangedRectangleBeforeTheNextBatch)
{
    // Two figures far apart, each a picture under a smaller one: two batches, two changed rectangles.
    float step = 0.0f;
    const auto scene = [&]
    {
        for (const float x : {10.0f, 600.0f})
            graphics->drawQuad(rectQuad(x + step, 300, 20, 20), texture_a.get(), 0, 0);
        for (const float x : {15.0f, 605.0f})
            graphics->drawQuad(rectQuad(x + step, 305, 10, 10), texture_b.get(), 0, 0);
    };
    frame(scene);
    step = 2.0f;
    const std::vector<Draw> draws = frame(scene);
    ASSERT_EQ(draws.size(), 4u) << "each batch under each of the two rectangles";
    const platform::gpu::TextureId a = texture_a->getDeviceTexture();
    const platform::gpu::TextureId b = texture_b->getDeviceTexture();
    EXPECT_EQ(draws[0].call.texture, a);
    EXPECT_EQ(draws[1].call.texture, a);
    EXPECT_EQ(draws[2].call.texture, b);
    EXPECT_EQ(draws[3].call.texture, b);
    for (const Draw& draw : draws)
        ASSERT_TRUE(draw.clip);
    EXPECT_EQ(draws[0].clip->x, 9) << "the left figure's rectangle first";
    EXPECT_EQ(draws[1].clip->x, 599);
    EXPECT_EQ(*draws[2].clip, *draws[0].clip);
    EXPECT_EQ(*draws[3].clip, *draws[1].clip);
}

// A frame that changed in part clears the colour under the change, unless the first quad there is an
// opaque box that covers it (the clear would only be painted over): a quad drawn opaque, or one blended
// whose corners and texture are wholly opaque. Depth and stencil are cleared only for a frame that uses
// them.
enum class BackgroundTexture
{
    None,
    Opaque,
    SeeThrough,
};

struct BackgroundCase
{
    const char* name;
    unsigned background_flags;
    std::uint32_t background_color;
    BackgroundTexture texture;
    float background_width; // from the left edge, full height
    bool turned;            // the background's corners turned a little
    unsigned later_flags;   // the flags of a quad drawn after the moving one, over its path
    bool color_cleared;
    bool depth_stencil_cleared;
};

constexpr std::uint32_t kSolid = 0xFF406080;
constexpr std::uint32_t kAlmostSolid = 0xFE406080;
using Engine::RenderFlag::kAdditive;
using Engine::RenderFlag::kMasked;
using Engine::RenderFlag::kOpaque;
using Engine::RenderFlag::kOwnAlphaRef;

class StillFramesOverABackground : public StillFrames, public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(StillFramesOverABackground, ClearOnlyWhereTheFirstQuadLeavesPixelsUnset)
{
    const BackgroundCase& c = GetParam();
    test::DeviceTexture see_through(*device, 2, 2, test::DeviceTexture::filled(2, 2, 0xFEFFFFFF));
    test::DeviceTexture* background_texture = c.texture == BackgroundTexture::Opaque       ? texture_b.get()
                                              : c.texture == BackgroundTexture::SeeThrough ? &see_through
                                                                                           : nullptr;
    float moving_x = 10.0f;
    const auto scene = [&]
    {
        Engine::sQuad background = rectQuad(0, 0, c.background_width, 600, c.background_color);
        if (c.turned)
            background.corner[1].y += 3.0f, background.corner[2].x += 3.0f;
        graphics->drawQuad(background, background_texture, c.background_flags,
                           (c.background_flags & kOwnAlphaRef) ? 255 : 0);
        graphics->drawQuad(rectQuad(moving_x, 300, 20, 20), texture_a.get(), 0, 0);
        graphics->drawQuad(rectQuad(30, 305, 10, 10), nullptr, c.later_flags, 0);
    };
    frame(scene);
    moving_x = 40.0f;
    frame(scene);
    ASSERT_TRUE(device->lastPresentArea()) << "only the moved quad's rows changed";
    bool color_cleared = false, depth_stencil_cleared = false;
    for (const auto& event : device->events())
        if (event.kind == EventKind::Clear)
        {
            color_cleared = color_cleared || (event.index & platform::gpu::RecordingDevice::kClearedColor);
            depth_stencil_cleared =
                depth_stencil_cleared || (event.index & platform::gpu::RecordingDevice::kClearedDepthStencil);
        }
    EXPECT_EQ(color_cleared, c.color_cleared);
    EXPECT_EQ(depth_stencil_cleared, c.depth_stencil_cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StillFramesOverABackground,
    ::testing::Values(
        BackgroundCase{"opaque_box_over_the_change", kOpaque, kSolid, BackgroundTexture::None, 800, false, 0,
                       false, false},
        BackgroundCase{"blended_solid_colour", 0, kSolid, BackgroundTexture::None, 800, false, 0, false, false},
        BackgroundCase{"blended_opaque_picture", 0, 0xFFFFFFFF, BackgroundTexture::Opaque, 800, false, 0, false,
                       false},
        BackgroundCase{"blended_see_through_colour", 0, kAlmostSolid, BackgroundTexture::None, 800, false, 0,
                       true, false},
        BackgroundCase{"blended_see_through_picture", 0, 0xFFFFFFFF, BackgroundTexture::SeeThrough, 800, false,
                       0, true, false},
        BackgroundCase{"added_not_blended", kAdditive, kSolid, BackgroundTexture::Opaque, 800, false, 0, true,
                       false},
        BackgroundCase{"alpha_reference_255_lets_nothing_through", kOwnAlphaRef, kSolid, BackgroundTexture::None,
                       800, false, 0, true, false},
        BackgroundCase{"opaque_box_short_of_the_change", kOpaque, kSolid, BackgroundTexture::None, 45, false, 0,
                       true, false},
        BackgroundCase{"turned_opaque_quad", kOpaque, kSolid, BackgroundTexture::None, 800, true, 0, true, false},
        BackgroundCase{"stencil_used_later", kOpaque, kSolid, BackgroundTexture::None, 800, false, kMasked, false,
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
