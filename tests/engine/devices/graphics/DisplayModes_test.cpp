/*
 * Checks how the renderer chooses between a window and full screen, maps the virtual screen onto
 * either, and recovers from a lost device. The tests prepare a fake window, settings and
 * constants, call start to make the renderer on a recording device, and then compare the window,
 * the back buffer and the recorded draws. Mode switches and recovery both happen when a frame
 * begins, so a test changes the state first and then runs a frame. The last tests cover renderers
 * that can't be made and the device chosen for a window without a display.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"

namespace
{

using platform::gpu::BackBufferDesc;
using platform::gpu::RecordingDevice;
using test::rectQuad;

using DisplayModes = test::GraphicsTest;

bool settingBool(test::FakeSettings& settings, const wchar_t* key)
{
    bool value = false;
    settings.getBool(L"graphics", key, value);
    return value;
}

TEST_F(DisplayModes, AWindowHasTheVirtualSizeCentredInTheWorkArea)
{
    // The work area is x, y, width, height. The client area is centred, not the outer frame: x =
    // (1280 - 800) / 2 = 240 and y = 24 + (1000 - 600) / 2 = 224, so the uneven borders don't
    // shift it.
    window.setWorkArea({0, 24, 1280, 1000});
    window.setBorders({4, 20, 4, 4});
    start();
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.clientSize(), (platform::WindowPoint{800, 600}));
    EXPECT_EQ(window.clientPosition(), (platform::WindowPoint{240, 224}));
    EXPECT_EQ(device->backBuffer(), (BackBufferDesc{800, 600, false}));
    EXPECT_EQ(graphics->getClientRect(), RectF(240, 224, 1040, 824));
    EXPECT_EQ(graphics->getScreenTransform().m[0][0], 1.0f);
}

TEST_F(DisplayModes, AWindowNearTheTopKeepsItsTitleBarInTheWorkArea)
{
    // Centring alone would give y = (640 - 600) / 2 = 20, which leaves no room for the title bar
    // of 30, so the client area moves down to 30. The whole window, 30 + 600 + 4 = 634 high, still
    // fits into 640.
    window.setWorkArea({0, 0, 1280, 640});
    window.setBorders({4, 30, 4, 4});
    start();
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_EQ(window.clientPosition(), (platform::WindowPoint{240, 30}));
}

TEST_F(DisplayModes, AWindowThatDoesNotFitBecomesFullScreenAndIsRemembered)
{
    // The window would need 24 + 600 + 2 = 626 pixels of height and the work area has 576. The
    // change is also written to the settings, and the back buffer takes the size of the desktop,
    // not of the work area.
    window.setDesktop(1024, 600);
    window.setWorkArea({0, 0, 1024, 576});
    window.setBorders({2, 24, 2, 2});
    start();
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_TRUE(window.isFullscreen());
    EXPECT_TRUE(settingBool(settings, L"fullscreen"));
    EXPECT_EQ(device->backBuffer(), (BackBufferDesc{1024, 600, true}));
}

TEST_F(DisplayModes, AForcedWindowThatDoesNotFitIsScaledDown)
{
    // The same display as in the test before, but the constant rules out full screen, so the
    // window has to shrink instead.
    constants.set(L"graphics", L"force_windowed", L"1");
    window.setDesktop(1024, 600);
    window.setWorkArea({0, 0, 1024, 576});
    window.setBorders({2, 24, 2, 2});
    start();
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_TRUE(graphics->isScaledWindow());
    EXPECT_FALSE(settingBool(settings, L"fullscreen"));
    // The virtual size less the borders: 800 - 2 - 2 and 600 - 24 - 2.
    EXPECT_EQ(window.clientSize(), (platform::WindowPoint{796, 574}));
    EXPECT_EQ(device->backBuffer(), (BackBufferDesc{800, 600, false})) << "the picture keeps its size";
    // The client area shows the whole 800 x 600 picture fitted into it: 765 x 574 from x = 15.
    const Vector2 centre = graphics->screenToVirtual(Vector2(397.5f, 287.0f));
    EXPECT_NEAR(centre.x, 400.0f, 1e-3);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3);
    // The quad asks for linear filtering, so an anisotropic filter can only come from the scaling.
    const auto draws =
        frame([&] { graphics->drawQuad(rectQuad(0, 0, 10, 10), nullptr, Engine::RenderFlag::kLinear, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.state.magFilter, platform::gpu::Filter::Anisotropic)
        << "a scaled picture is filtered";
}

TEST_F(DisplayModes, FullScreenDrawsTheVirtualScreenScaledIntoTheFourThreeRectangle)
{
    settings.setBool(L"graphics", L"fullscreen", true);
    start();
    EXPECT_TRUE(window.isFullscreen());
    EXPECT_EQ(device->backBuffer(), (BackBufferDesc{1280, 1024, true}));
    // The smaller ratio wins: 1280 / 800 = 1.6 against 1024 / 600 = 1.7. The picture is then 960
    // high, which leaves (1024 - 960) / 2 = 32 above and below. Row 3 of the matrix holds the
    // translation.
    const Matrix4& screen = graphics->getScreenTransform();
    EXPECT_FLOAT_EQ(screen.m[0][0], 1.6f);
    EXPECT_FLOAT_EQ(screen.m[1][1], 1.6f);
    EXPECT_FLOAT_EQ(screen.m[3][1], 32.0f);
    EXPECT_FLOAT_EQ(graphics->getProjection().m[0][0], 2.0f / 1280.0f);
    // Negative because y grows downwards on the screen and upwards in clip space.
    EXPECT_FLOAT_EQ(graphics->getProjection().m[1][1], -2.0f / 1024.0f);

    const auto draws = frame([&] { graphics->drawQuad(rectQuad(0, 0, 800, 600), nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 2u) << "the quad, then the letterbox bars";
    EXPECT_EQ(draws[1].vertices.size(), 12u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 0.0f) << "no half-pixel shift in full screen";
    // Vertices reach the device already transformed to screen pixels: the top edge lies at 0 * 1.6
    // + 32 = 32 and the bottom at 600 * 1.6 + 32 = 992.
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 32.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[3].x, 1280.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[3].y, 992.0f);
    EXPECT_EQ(draws[0].projection.m[0], 2.0f / 1280.0f);
}

struct ConversionCase
{
    const char* name;
    bool fullscreen;
    int desktop_width, desktop_height;
    float pixel_ratio;
    platform::WindowPoint position; // the window's client origin (a window only)
    // Relative to the client area, in the units screenToVirtual takes.
    Vector2 client;
    Vector2 virtual_point;
};

// The fixture already derives from the test class, so the parameter comes from the bare interface;
// TestWithParam would bring in that base a second time.
class Conversions : public test::GraphicsTest, public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P(Conversions, ScreenAndVirtualPositionsMapBothWays)
{
    const ConversionCase& c = GetParam();
    window.setDesktop(c.desktop_width, c.desktop_height);
    window.setWorkArea({0, 0, c.desktop_width, c.desktop_height});
    window.setPixelRatio(c.pixel_ratio);
    settings.setBool(L"graphics", L"fullscreen", c.fullscreen);
    start();
    // Has to follow start, which places the window itself.
    window.setClientPosition(c.position.x, c.position.y);

    const Vector2 to_virtual = graphics->screenToVirtual(c.client);
    EXPECT_NEAR(to_virtual.x, c.virtual_point.x, 1e-3);
    EXPECT_NEAR(to_virtual.y, c.virtual_point.y, 1e-3);
    // Not the exact inverse of screenToVirtual: that one takes a point relative to the client
    // area, this one returns a desktop point. In the first case (100, 50) comes back as (340,
    // 262).
    const Vector2 to_screen = graphics->virtualToScreen(c.virtual_point);
    EXPECT_NEAR(to_screen.x, c.client.x + c.position.x, 1e-3) << "desktop pixels: client position added";
    EXPECT_NEAR(to_screen.y, c.client.y + c.position.y, 1e-3);
}

// On 1920 x 1080 the scale is 1080 / 600 = 1.8 and the picture 1440 wide, so it runs from x = 240
// to 1680. On 1280 x 1024 the client point (640, 512) gives 640 / 1.6 = 400 and (512 - 32) / 1.6 =
// 300. The pixel ratio must not change the result for a window.
INSTANTIATE_TEST_SUITE_P(
    Displays, Conversions,
    ::testing::Values(
        ConversionCase{"window", false, 1280, 1024, 1.0f, {240, 212}, {100, 50}, {100, 50}},
        ConversionCase{"window_hidpi", false, 1280, 1024, 2.0f, {240, 212}, {100, 50}, {100, 50}},
        ConversionCase{"full_sxga", true, 1280, 1024, 1.0f, {0, 0}, {640, 512}, {400, 300}},
        ConversionCase{"full_sxga_corner", true, 1280, 1024, 1.0f, {0, 0}, {0, 32}, {0, 0}},
        ConversionCase{"full_hd", true, 1920, 1080, 1.0f, {0, 0}, {240, 0}, {0, 0}},
        ConversionCase{"full_hd_corner", true, 1920, 1080, 1.0f, {0, 0}, {1680, 1080}, {800, 600}},
        ConversionCase{"full_four_three", true, 1024, 768, 1.0f, {0, 0}, {512, 384}, {400, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayModes, AResizedWindowStillMapsTheWholeVirtualScreen)
{
    start();
    // The height still allows a scale of 1 only, so the picture stays 800 wide between bars of
    // (1000 - 800) / 2 = 100. The two points below are its corners.
    window.setClientSize(1000, 600); // the user stretched the window; the picture is shown with bars
    EXPECT_EQ(graphics->screenToVirtual(Vector2(100, 0)), Vector2(0, 0));
    EXPECT_EQ(graphics->screenToVirtual(Vector2(900, 600)), Vector2(800, 600));
}

struct SwitchCase
{
    const char* name;
    bool only_windowed;
    bool only_fullscreen;
    bool fullscreen_before;
    bool small_work_area; // a window would not fit the work area
    // Whether the request is carried out; the expected mode, the number of resets and the pending
    // request all follow from it.
    bool switched;
};

class ModeSwitch : public test::GraphicsTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(ModeSwitch, ARequestedSwitchHappensAtTheNextFrameWithinTheLimits)
{
    const SwitchCase& c = GetParam();
    constants.set(L"graphics", L"only_windowed", c.only_windowed ? L"1" : L"0");
    constants.set(L"graphics", L"only_fullscreen", c.only_fullscreen ? L"1" : L"0");
    settings.setBool(L"graphics", L"fullscreen", c.fullscreen_before);
    start();
    // Made after start, since it needs the device, and before the switch, which it has to survive.
    test::DeviceTexture texture(*device, 1, 1, test::DeviceTexture::filled(1, 1, 0xFFFFFFFF));
    if (c.small_work_area)
        window.setWorkArea({0, 0, 700, 500});
    // Making the device counts as a reset too, so only the difference matters.
    const int resets_before = device->resetCount();

    // As the engine does on Alt+Enter: the setting first, then the request.
    settings.setBool(L"graphics", L"fullscreen", !c.fullscreen_before);
    graphics->requestModeReset(true);
    // The switch happens inside this call, when the frame begins, so the quad is already drawn in
    // the new mode.
    const auto draws = frame([&] { graphics->drawQuad(rectQuad(0, 0, 10, 10), &texture, 0, 0); });

    const bool now_fullscreen = c.switched ? !c.fullscreen_before : c.fullscreen_before;
    EXPECT_EQ(graphics->isFullscreen(), now_fullscreen);
    EXPECT_EQ(window.isFullscreen(), now_fullscreen);
    EXPECT_EQ(device->backBuffer().fullscreen, now_fullscreen);
    EXPECT_EQ(device->resetCount(), resets_before + (c.switched ? 1 : 0));
    EXPECT_EQ(graphics->isModeResetRequested(), !c.switched) << "a refused request stays pending";
    EXPECT_EQ(texture.released, 0) << "a mode switch keeps the textures";
    ASSERT_EQ(draws.size(), now_fullscreen ? 2u : 1u) << "in full screen the letterbox bars follow the quad";
    EXPECT_EQ(draws[0].deadHandles, 0);

    // A refused request is tried again at every frame.
    frame([] {});
    EXPECT_EQ(graphics->isModeResetRequested(), !c.switched);
}

// Each refusal has its own cause: a constant that forbids the other mode, or a work area of 700 x
// 500 that can't hold an 800 x 600 window.
INSTANTIATE_TEST_SUITE_P(
    Limits, ModeSwitch,
    ::testing::Values(SwitchCase{"window_to_full", false, false, false, false, true},
                      SwitchCase{"only_windowed_stays", true, false, false, false, false},
                      SwitchCase{"full_to_window", false, false, true, false, true},
                      SwitchCase{"only_full_stays", false, true, true, false, false},
                      SwitchCase{"window_too_big_stays_full", false, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayModes, SwitchingBackToAWindowRestoresItsPlace)
{
    window.setBorders({4, 20, 4, 4});
    start();
    settings.setBool(L"graphics", L"fullscreen", true);
    graphics->requestModeReset(true);
    frame([] {});
    ASSERT_TRUE(window.isFullscreen());
    EXPECT_EQ(graphics->getClientRect(), RectF(0, 0, 1280, 1024));

    settings.setBool(L"graphics", L"fullscreen", false);
    graphics->requestModeReset(true);
    frame([] {});
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(window.clientSize(), (platform::WindowPoint{800, 600}));
    // Centred in the 1280 x 1024 desktop: (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212.
    EXPECT_EQ(window.clientPosition(), (platform::WindowPoint{240, 212}));
    EXPECT_EQ(device->backBuffer(), (BackBufferDesc{800, 600, false}));
}

TEST_F(DisplayModes, TheVirtualScreenSizeComesFromTheSettingsAndGoesBack)
{
    settings.setInt(L"graphics", L"width", 640);
    settings.setInt(L"graphics", L"height", 480);
    settings.setUInt(L"graphics", L"reserve_sprite_count", 300);
    start();
    EXPECT_EQ(graphics->getWidth(), 640);
    EXPECT_EQ(graphics->getHeight(), 480);
    EXPECT_EQ(device->backBuffer(), (BackBufferDesc{640, 480, false}));
    graphics->setSpriteCapacity(500);
    // Spoils the stored width, so that the 640 read below proves that the renderer wrote its own
    // value back when it was destroyed. The sprite count returns as 500, the capacity set last,
    // and not as the 300 it started with.
    settings.setInt(L"graphics", L"width", 1);
    graphics.reset();
    int width = 0;
    unsigned capacity = 0;
    settings.getInt(L"graphics", L"width", width);
    settings.getUInt(L"graphics", L"reserve_sprite_count", capacity);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(capacity, 500u);
    EXPECT_FALSE(settingBool(settings, L"fullscreen"));
}

// ---- lost device ----

class LostDevice : public test::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        start();
        texture = std::make_unique<test::DeviceTexture>(*device, 2, 1, pixels);
    }
    // The texture belongs to the fixture's device, so it is released while the renderer still
    // stands.
    void TearDown() override { texture.reset(); }

    // Two RGBA pixels, compared byte by byte with the device's copy after the recovery.
    const std::vector<std::uint8_t> pixels{10, 20, 30, 255, 40, 50, 60, 128};
    std::unique_ptr<test::DeviceTexture> texture;
};

TEST_F(LostDevice, RecoveryMakesBuffersAndTexturesAgainAndNothingDrawnIsMissing)
{
    frame([&] { graphics->drawQuad(rectQuad(0, 0, 10, 10), texture.get(), 0, 0); });
    // Kept to prove that the buffer and the texture are new objects after the loss and not stale
    // handles.
    const platform::gpu::BufferId old_vertices = graphics->batcher().vertexBuffer();
    const platform::gpu::TextureId old_texture = texture->getDeviceTexture();

    device->injectLoss();
    const auto draws = frame(
        [&]
        {
            // The flag holds only during the frame that recovered, so it has to be checked inside
            // the callback.
            EXPECT_TRUE(graphics->wasDeviceRecreated());
            graphics->drawQuad(rectQuad(0, 0, 10, 10), texture.get(), 0, 0);
            // Without a texture, so it can't join the first quad's batch; two separate draws are
            // recorded.
            graphics->drawQuad(rectQuad(20, 0, 10, 10), nullptr, 0, 0);
        });
    EXPECT_FALSE(graphics->wasDeviceRecreated()) << "cleared at the end of the frame";
    EXPECT_EQ(texture->released, 1);
    EXPECT_EQ(texture->restored, 1);
    EXPECT_NE(texture->getDeviceTexture(), old_texture);
    EXPECT_NE(graphics->batcher().vertexBuffer(), old_vertices);
    EXPECT_EQ(device->textureCount(), 1u) << "nothing of the lost device lingers";
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& draw : draws)
    {
        EXPECT_EQ(draw.deadHandles, 0);
        EXPECT_FALSE(draw.whileLost);
        EXPECT_EQ(draw.vertices.size(), 4u);
    }
    EXPECT_EQ(draws[0].call.texture, texture->getDeviceTexture());
    EXPECT_EQ(device->texture(draws[0].call.texture)->rgba, pixels);
    // In a window the vertices are shifted by half a pixel: 20 - 0.5.
    EXPECT_EQ(draws[1].vertices[0].x, 19.5f);
    EXPECT_EQ(draws[0].projection.m[0], 2.0f / 800.0f) << "transforms are set again";
}

TEST_F(LostDevice, FramesAreSkippedUntilTheDeviceCanBeReset)
{
    frame([] {});
    // The device stays lost for two frames before it allows a reset. The one reset counted
    // meanwhile is the making of the device in SetUp.
    device->injectLoss(2);
    for (int skipped = 0; skipped < 2; ++skipped)
    {
        const auto draws = frame(
            [&]
            {
                EXPECT_FALSE(graphics->isInFrame());
                // Drawing outside a frame has to be harmless, because callers don't check whether
                // beginFrame was skipped.
                graphics->drawQuad(rectQuad(0, 0, 10, 10), texture.get(), 0, 0);
            });
        EXPECT_TRUE(draws.empty());
        EXPECT_EQ(device->resetCount(), 1);
    }
    const auto draws = frame([&] { graphics->drawQuad(rectQuad(0, 0, 10, 10), texture.get(), 0, 0); });
    EXPECT_EQ(device->resetCount(), 2);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].deadHandles, 0);
}

TEST_F(LostDevice, AFailingResetIsRetriedWithinTheLimit)
{
    // No waiting this time, but three refused resets. All the attempts are made within the one
    // frame, and the fourth succeeds, so the quad isn't lost.
    device->injectLoss(0, 3);
    const auto draws = frame([&] { graphics->drawQuad(rectQuad(0, 0, 10, 10), texture.get(), 0, 0); });
    int failures = 0;
    for (const auto& event : device->events())
        failures += event.kind == RecordingDevice::EventKind::ResetFailed;
    EXPECT_EQ(failures, 3);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].deadHandles, 0);
}

TEST_F(LostDevice, AResetThatNeverSucceedsEndsWithAClearMessage)
{
    // Limits the attempts to 4, the number the message quotes; the device would refuse far more
    // than that.
    graphics->setRetryTiming(4, 0, 0);
    device->injectLoss(0, 1000000);
    try
    {
        graphics->beginFrame();
        FAIL() << "expected a failure";
    }
    catch (const Engine::cString& failure)
    {
        EXPECT_EQ(failure.narrow(),
                  "The graphics device could not be reset (4 attempts): the device refused the reset");
    }
    // The exception leaves beginFrame before a frame is open, so no endFrame is owed.
    EXPECT_FALSE(graphics->isInFrame());
}

TEST_F(LostDevice, AModeSwitchOnALostDeviceIsOneReset)
{
    settings.setBool(L"graphics", L"fullscreen", true);
    graphics->requestModeReset(true);
    // The request and the loss are both pending when the frame begins. A single reset has to serve
    // both, with the back buffer already described as full screen.
    device->injectLoss();
    frame([] {});
    EXPECT_EQ(device->resetCount(), 2) << "made once, reset once";
    EXPECT_TRUE(device->backBuffer().fullscreen);
    EXPECT_FALSE(graphics->isModeResetRequested());
}

// ---- failing creation ----

TEST_F(DisplayModes, ADeviceThatCannotBeMadeEndsWithAClearMessage)
{
    auto failing = std::make_unique<RecordingDevice>();
    // One refusal is enough: unlike the recovery of a lost device, the making of a new one isn't
    // tried again.
    failing->failResets(1);
    try
    {
        test::RecordingGraphics refused(params, std::move(failing));
        FAIL() << "expected a failure";
    }
    catch (const Engine::cString& failure)
    {
        EXPECT_EQ(failure.narrow(), "The graphics device could not be made: the device refused the reset");
    }
    // A constructor that throws leaves no object to destroy, yet both instance pointers must be
    // null again, or the start below would be refused as a second renderer.
    EXPECT_EQ(Engine::iGraphics::getInstance(), nullptr) << "the failed renderer left its place free";
    EXPECT_EQ(Engine::iGraphResourceCreator::getInstance(), nullptr);
    start();
    EXPECT_EQ(Engine::iGraphics::getInstance(), graphics.get());
}

TEST_F(DisplayModes, ARendererNeedsAWindow)
{
    params.window = nullptr;
    EXPECT_THROW(test::RecordingGraphics refused(params), Engine::cString);
}

TEST_F(DisplayModes, ASecondRendererIsRefused)
{
    start();
    try
    {
        test::RecordingGraphics second(params);
        FAIL() << "expected a failure";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Object already exist.");
    }
    // The refused renderer must not clear the first one's registration on its way out.
    EXPECT_EQ(Engine::iGraphics::getInstance(), graphics.get());
}

} // namespace

namespace
{

// A run that asks SDL for its display-less driver (tests, servers) still gets a renderer: the recording
// device, as the null driver of the display.
TEST(DeviceChoice, AnSdlWindowWithoutADisplayGetsTheRecordingDevice)
{
    // Must come before the window is made, since SDL picks its video driver when it starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = platform::createSdlWindow("headless", "farm-headless-test", 800, 600);
    sEngineStartParams params;
    params.window = window.get();
    {
        // The renderer chooses its device itself here, where the other tests hand it a recording
        // one. The inner block ends its life before that of the window, which it knows only
        // through a plain pointer.
        Engine::cGraphics graphics(params);
        EXPECT_STREQ(graphics.getDevice().name(), "recording");
        graphics.beginFrame();
        graphics.drawQuad(test::rectQuad(0, 0, 10, 10), nullptr, 0, 0);
        graphics.endFrame();
        EXPECT_EQ(graphics.getTriangleCount(), 2u);
    }
}

} // namespace
