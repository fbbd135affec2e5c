/*
 * Draws quads through cGraphics on a real OpenGL context and compares the pixels read back with
 * colours worked out on the processor. A test creates its textures, draws within frame(), which
 * first paints a known background, and calls pixel() once the frame has ended. The window is
 * shared by the tests, while the renderer and the textures belong to one test. Beyond blending,
 * the tests cover shared texture pages, the mask, addressing, exact pixel coverage, full screen,
 * vertex programs and reading textures back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/iDeviceShader.h"
#include "engine/kernel/iResource.h"
#include "platform/Window.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using test::rectQuad;
namespace Flag = Engine::RenderFlag;

using Rgb = std::array<double, 3>;

// Alpha, red, green, blue from the high byte down: an opaque 102, 153, 51.
constexpr std::uint32_t kBackground = 0xFF669933;
// 204, 51, 153 with alpha 128, which lies just above the reference 127 and well below 160 in the
// blend cases.
constexpr std::uint32_t kHalfPink = 0x80CC3399;

Rgb rgbOf(std::uint32_t argb)
{
    return {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF)};
}
// As a fraction, for the blend formulas: 128 / 255 is about 0.502.
double alphaOf(std::uint32_t argb)
{
    return ((argb >> 24) & 0xFF) / 255.0;
}

// Renderer on a real SDL window with OpenGL, drawing the 800 x 600 virtual screen in a window. Each test
// makes its own renderer, and so its own GL context.
class GlDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = &test::glTestWindow();
        params.window = window;
        graphics = std::make_unique<Engine::cGraphics>(params);
        // On another device the pixels would say nothing about OpenGL, so the test stops here.
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
    }
    void TearDown() override
    {
        // The textures were made on the renderer's device, so they have to go while it still
        // exists.
        textures.clear();
        graphics.reset();
    }

    test::DeviceTexture* texture(int width, int height, std::vector<std::uint8_t> rgba)
    {
        textures.push_back(
            std::make_unique<test::DeviceTexture>(graphics->getDevice(), width, height, std::move(rgba)));
        // The vector owns the textures through pointers, so this one stays valid when later
        // textures make the vector grow.
        return textures.back().get();
    }

    // One frame: the whole screen opaque in the background colour, then the body's quads.
    void frame(const std::function<void()>& body)
    {
        graphics->beginFrame();
        // A failure leaves only this helper: the body is not run, but the calling test goes on.
        ASSERT_TRUE(graphics->isInFrame());
        // Opaque, so nothing of the previous frame shows through and the destination colour of
        // each blend is known.
        graphics->drawQuad(rectQuad(0, 0, 800, 600, kBackground), nullptr, Flag::kOpaque, 0);
        body();
        graphics->endFrame();
    }

    Rgb pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(x, y, 1, 1, rgba));
        // A failed read can leave too few bytes for the accesses below.
        if (rgba.size() < 4)
            return {-1, -1, -1};
        return {double(rgba[0]), double(rgba[1]), double(rgba[2])};
    }

    static void expectNear(const Rgb& actual, const Rgb& expected, const char* what)
    {
        // Drivers may round a blend differently, so two levels of 255 are allowed either way.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], 2.0) << what << ", channel " << c;
    }

    test::FakeConstants constants;
    test::FakeSettings settings;
    platform::Window* window = nullptr;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::vector<std::unique_ptr<test::DeviceTexture>> textures;
};

struct BlendCase
{
    const char* name;
    unsigned flags;
    // Nonzero just in the cases with kOwnAlphaRef, where the quad brings its own reference.
    std::uint8_t alpha_ref;
    // The expected colour from source colour, source alpha and destination colour.
    std::function<Rgb(const Rgb&, double, const Rgb&)> expected;
};

// GlDrawing also serves tests without parameters, so the parameter is added in a class of its own.
class GlBlend : public GlDrawing, public ::testing::WithParamInterface<BlendCase>
{
};

// Applies f to red, green and blue separately, with the source channel first and the destination
// channel second.
Rgb each(const std::function<double(double, double)>& f, const Rgb& s, const Rgb& d)
{
    return {f(s[0], d[0]), f(s[1], d[1]), f(s[2], d[2])};
}

TEST_P(GlBlend, EachFlagBlendsAsItSays)
{
    const BlendCase& c = GetParam();
    // The quad spans 100 to 300 both ways, so 200, 200 is its middle and 50, 50 lies outside.
    frame([&]
          { graphics->drawQuad(rectQuad(100, 100, 200, 200, kHalfPink), nullptr, c.flags, c.alpha_ref); });
    expectNear(pixel(200, 200), c.expected(rgbOf(kHalfPink), alphaOf(kHalfPink), rgbOf(kBackground)), c.name);
    expectNear(pixel(50, 50), rgbOf(kBackground), "outside the quad");
}

// Worked for red, with source 204, alpha 128 / 255 and destination 102: alpha gives 102.4 + 50.8 =
// 153.2, the destination colour blend 81.6 + 51.2 = 132.8, additive 102.4 + 102 = 204.4, multiply
// 81.6. The reference cases show that alpha has to be greater than the reference: 128 passes 127,
// but not 128 and not 160.
INSTANTIATE_TEST_SUITE_P(
    Flags, GlBlend,
    ::testing::Values(
        BlendCase{"alpha", 0, 0,
                  [](const Rgb& s, double a, const Rgb& d)
                  { return each([a](double sc, double dc) { return sc * a + dc * (1 - a); }, s, d); }},
        BlendCase{"dest_color", Flag::kBlendDestColor, 0,
                  [](const Rgb& s, double a, const Rgb& d)
                  { return each([a](double sc, double dc) { return sc * dc / 255 + dc * a; }, s, d); }},
        BlendCase{"scaled_blend", Flag::kBlendScaled, 0,
                  [](const Rgb& s, double a, const Rgb& d)
                  { return each([a](double sc, double dc) { return sc * dc / 255 + dc * a; }, s, d); }},
        BlendCase{"additive", Flag::kAdditive, 0,
                  [](const Rgb& s, double a, const Rgb& d)
                  { return each([a](double sc, double dc) { return std::min(255.0, sc * a + dc); }, s, d); }},
        BlendCase{"multiply", Flag::kMultiply, 0,
                  [](const Rgb& s, double, const Rgb& d)
                  { return each([](double sc, double dc) { return dc * sc / 255; }, s, d); }},
        BlendCase{"opaque", Flag::kOpaque, 0, [](const Rgb& s, double, const Rgb&) { return s; }},
        BlendCase{"alpha_reference_160_drops_it", Flag::kAlphaRef160, 0,
                  [](const Rgb&, double, const Rgb& d) { return d; }},
        BlendCase{"own_reference_below_keeps_it", Flag::kOwnAlphaRef, 127,
                  [](const Rgb& s, double a, const Rgb& d)
                  { return each([a](double sc, double dc) { return sc * a + dc * (1 - a); }, s, d); }},
        BlendCase{"own_reference_equal_drops_it", Flag::kOwnAlphaRef, 128,
                  [](const Rgb&, double, const Rgb& d) { return d; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels of no alpha leave the picture exactly as it was, whatever the blend: the others drop them by
// the alpha test, while source-over and additive blends draw without it (their source factor is the
// alpha).
TEST_F(GlDrawing, PixelsOfNoAlphaLeaveThePictureExactlyAsItWas)
{
    // A strong colour under an alpha of zero, so that any part of it that reaches the picture
    // shows.
    test::DeviceTexture* clear_red = texture(2, 2, test::DeviceTexture::filled(2, 2, 0x00FF2000));
    for (unsigned flags : {0u, unsigned(Flag::kAdditive), unsigned(Flag::kBlendDestColor),
                           unsigned(Flag::kMultiply)})
    {
        SCOPED_TRACE(flags);
        frame([&] { graphics->drawQuad(rectQuad(100, 100, 200, 200, 0xFFFFFFFF), clear_red, flags, 0); });
        // Compared exactly, without the tolerance of expectNear, because even one level of change
        // would be wrong here.
        EXPECT_EQ(pixel(150, 150), rgbOf(kBackground));
    }
}

// A small picture is drawn from the device's shared page, beside other pictures, where its quad samples
// within the picture; with mirrored addressing it is drawn from its own texture. Both must show the same
// pixels, at its size and scaled with linear filtering, whose samples at the edges read the copied edge.
// Linear filtering may round a weight one step apart on the page's larger coordinates: a level or two.
TEST_F(GlDrawing, PicturesDrawnFromASharedPageLookAsFromTheirOwnTextures)
{
    // Plain red, so that a sample straying from the picture into its neighbour on the page stands
    // out.
    test::DeviceTexture* neighbour = texture(4, 4, test::DeviceTexture::filled(4, 4, 0xFFFF0000));
    std::vector<std::uint8_t> pattern(4 * 4 * 4);
    // Red and green differ from pixel to pixel, so a shift by one texel is noticed; pixel 5 is
    // half transparent to bring blending in.
    for (int i = 0; i < 16; ++i)
    {
        pattern[i * 4] = std::uint8_t(i * 16);
        pattern[i * 4 + 1] = std::uint8_t(255 - i * 16);
        pattern[i * 4 + 2] = std::uint8_t((i % 3) * 100);
        pattern[i * 4 + 3] = i == 5 ? 0x80 : 0xFF;
    }
    test::DeviceTexture* picture = texture(4, 4, pattern);
    platform::gpu::SharedPlace place, neighbour_place;
    // Without a place on a shared page, both halves of the comparison would draw from the
    // picture's own texture and prove nothing.
    ASSERT_TRUE(graphics->getDevice().sharedPlace(picture->getDeviceTexture(), place));
    ASSERT_TRUE(graphics->getDevice().sharedPlace(neighbour->getDeviceTexture(), neighbour_place));
    EXPECT_EQ(place.page, neighbour_place.page) << "the red picture lies beside it on the page";

    struct Case
    {
        const char* name;
        unsigned flags;
        float size;
        bool flipped;
    };
    const Case cases[] = {{"at its size", 0, 4, false}, {"enlarged, linear", Flag::kLinear, 37, false},
                          {"shrunk, linear", Flag::kLinear, 3, false}, {"flipped", 0, 4, true},
                          {"enlarged, point", 0, 29, false}};
    const auto compare = [&](const Case& c)
    {
        SCOPED_TRACE(c.name);
        Engine::sQuad quad = rectQuad(100, 100, c.size, c.size);
        // Exchanging left and right u turns the picture around while it still samples within its
        // bounds.
        if (c.flipped)
            std::swap(quad.u0, quad.u1);
        frame(
            [&]
            {
                graphics->drawQuad(quad, picture, c.flags, 0);
                // The same quad, 200 pixels further right. Mirroring changes nothing for
                // coordinates between 0 and 1, so the flag only moves the drawing to the picture's
                // own texture.
                Engine::sQuad own = quad;
                for (auto& corner : own.corner)
                    corner.x += 200;
                graphics->drawQuad(own, picture, c.flags | Flag::kMirror, 0);
            });
        std::vector<std::uint8_t> from_page, from_own;
        // Starts two pixels before the quad and ends at 142, past the largest one (100 + 37 =
        // 137), so pixels drawn beside the quad are compared too.
        ASSERT_TRUE(graphics->getDevice().readPixels(98, 98, 44, 44, from_page));
        ASSERT_TRUE(graphics->getDevice().readPixels(298, 98, 44, 44, from_own));
        ASSERT_EQ(from_page.size(), from_own.size());
        int largest = 0;
        for (std::size_t i = 0; i < from_page.size(); ++i)
            largest = std::max(largest, std::abs(int(from_page[i]) - int(from_own[i])));
        // Point sampling picks whole texels and has to agree exactly; only linear filtering gets
        // the two levels.
        EXPECT_LE(largest, c.flags & Flag::kLinear ? 2 : 0);
    };
    for (const Case& c : cases)
        compare(c);
    // New pixels on its right half, up to its edge: the page's copy and its edge follow.
    const auto blue = test::DeviceTexture::filled(2, 4, 0xFF0000FF);
    // Columns 2 and 3 over all four rows; a row of the new pixels is 2 x 4 = 8 bytes. The region
    // touches the top, right and bottom edges.
    graphics->getDevice().updateTexture(picture->getDeviceTexture(), 2, 0, 2, 4, blue.data(), 8);
    SCOPED_TRACE("after new pixels");
    for (const Case& c : cases)
        compare(c);
}

TEST_F(GlDrawing, TexturesAreModulatedByTheVertexColour)
{
    test::DeviceTexture* orange = texture(2, 2, test::DeviceTexture::filled(2, 2, 0xFFFF8000));
    // Channel by channel: 255 x 128 / 255 = 128, 128 x 255 / 255 = 128, and 0 stays 0.
    frame([&] { graphics->drawQuad(rectQuad(100, 100, 200, 200, 0xFF80FFFF), orange, 0, 0); });
    expectNear(pixel(150, 150), {128, 128, 0}, "texture x diffuse");
}

TEST_F(GlDrawing, TheMaskLimitsMaskedQuadsToItsOpaquePixels)
{
    // Left texel opaque white, right texel transparent: only the left half of the writer marks the stencil.
    test::DeviceTexture* half = texture(2, 1, {255, 255, 255, 255, 255, 255, 255, 0});
    frame(
        [&]
        {
            // The writer has to be drawn before the masked quad that depends on its marks. Each of
            // its two texels covers 100 pixels, so the marked part ends at x = 200.
            graphics->drawQuad(rectQuad(100, 100, 200, 100), half, Flag::kMaskWriter, 0);
            // Covers the whole screen, so it is the mask alone that decides where red appears.
            graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFFFF0000), nullptr, Flag::kMasked | Flag::kOpaque,
                               0);
        });
    expectNear(pixel(150, 150), {255, 0, 0}, "inside the mask");
    expectNear(pixel(250, 150), rgbOf(kBackground), "the transparent half marks nothing");
    expectNear(pixel(400, 400), rgbOf(kBackground), "outside the mask");
}

TEST_F(GlDrawing, OneBatchCanWriteTheMaskAndBeClippedByIt)
{
    // Both texels are blue and differ only in alpha, 255 against 100, on either side of the mask's
    // limit.
    test::DeviceTexture* half = texture(2, 1, {0, 0, 255, 255, 0, 0, 255, 100});
    frame([&]
          { graphics->drawQuad(rectQuad(100, 100, 200, 100), half, Flag::kMaskWriter | Flag::kMasked, 0); });
    expectNear(pixel(150, 150), {0, 0, 255}, "alpha above 136: marked and drawn");
    expectNear(pixel(250, 150), rgbOf(kBackground), "alpha 100: not marked, so not drawn");
}

TEST_F(GlDrawing, MirroredAddressingRepeatsTheTextureBackwards)
{
    test::DeviceTexture* stripes = texture(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    Engine::sQuad quad = rectQuad(0, 0, 400, 100);
    // The texture goes across twice in 400 pixels, so a texel is 100 wide. The pixels at 50, 150,
    // 250 and 350 lie near u = 0.25, 0.75, 1.25 and 1.75, and mirroring folds the last two back to
    // 0.75 and 0.25.
    quad.u1 = 2.0f;
    frame([&] { graphics->drawQuad(quad, stripes, Flag::kMirror, 0); });
    expectNear(pixel(50, 50), {0, 0, 0}, "first texel");
    expectNear(pixel(150, 50), {255, 255, 255}, "second texel");
    expectNear(pixel(250, 50), {255, 255, 255}, "mirrored second texel");
    expectNear(pixel(350, 50), {0, 0, 0}, "mirrored first texel");

    // The same quad without the flag: u of about 1.75 is held at the edge, which gives the white
    // texel where mirroring gave black.
    frame([&] { graphics->drawQuad(quad, stripes, 0, 0); });
    expectNear(pixel(350, 50), {255, 255, 255}, "clamped to the last texel");
}

TEST_F(GlDrawing, QuadsCoverExactlyTheirPixelsInAWindow)
{
    // Five pixels from 10 and from 20 are columns 10 to 14 and rows 20 to 24. The checks look at
    // the first and last pixel and at those just outside, where an offset of half a pixel would
    // show.
    frame([&] { graphics->drawQuad(rectQuad(10, 20, 5, 5, 0xFFFFFFFF), nullptr, Flag::kOpaque, 0); });
    expectNear(pixel(10, 20), {255, 255, 255}, "first pixel");
    expectNear(pixel(14, 24), {255, 255, 255}, "last pixel");
    expectNear(pixel(15, 24), rgbOf(kBackground), "right of the quad");
    expectNear(pixel(14, 25), rgbOf(kBackground), "below the quad");
    expectNear(pixel(9, 20), rgbOf(kBackground), "left of the quad");
}

TEST_F(GlDrawing, ManyFillsInOneFrameAreAllDrawn)
{
    // The background and ten quads make eleven, several times the capacity of three, so a buffer
    // that fills up in the middle of a frame must not lose quads.
    graphics->setSpriteCapacity(3);
    frame(
        [&]
        {
            for (int i = 0; i < 10; ++i)
                graphics->drawQuad(rectQuad(float(i * 20), 0, 10, 10, 0xFFFFFFFF), nullptr, Flag::kOpaque, 0);
        });
    for (int i = 0; i < 10; ++i)
        expectNear(pixel(i * 20 + 5, 5), {255, 255, 255}, "every quad");
}

TEST_F(GlDrawing, FullScreenLetterboxesAndTexturesSurviveTheSwitches)
{
    test::DeviceTexture* green = texture(1, 1, test::DeviceTexture::filled(1, 1, 0xFF00FF00));
    // The setting is changed before the reset is asked for, and the outcome is checked after the
    // next frame.
    settings.setBool(L"graphics", L"fullscreen", true);
    graphics->requestModeReset(true);
    frame([&] { graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFFFFFFFF), green, 0, 0); });
    ASSERT_TRUE(graphics->isFullscreen());
    const platform::WindowPoint desktop = window->desktopSize();
    // The back buffer takes the desktop's size, while the quads keep their 800 x 600 coordinates.
    EXPECT_EQ(graphics->getDevice().backBuffer().width, desktop.x);
    EXPECT_EQ(graphics->getDevice().backBuffer().height, desktop.y);
    // On a desktop of 1920 x 1080, for example, a picture kept at 4:3 would be 1440 wide with a
    // bar of 240 on either side and none above.
    const Engine::sScreenLayout layout = graphics->currentLayout();
    const int top = int(layout.offsetY), left = int(layout.offsetX);
    expectNear(pixel(desktop.x / 2, top + 2), {0, 255, 0}, "the picture's top row");
    expectNear(pixel(left + 2, desktop.y / 2), {0, 255, 0}, "the picture's left column");
    // A bar exists only where the desktop's shape differs from the picture's, so each check
    // depends on its offset.
    if (top > 0)
        expectNear(pixel(desktop.x / 2, top - 2), {0, 0, 0}, "the bar above");
    if (left > 0)
        expectNear(pixel(left - 2, desktop.y / 2), {0, 0, 0}, "the bar beside");

    // Back to the window with the same texture object: the test does not create it again, so its
    // pixels have to survive both changes.
    settings.setBool(L"graphics", L"fullscreen", false);
    graphics->requestModeReset(true);
    frame([&] { graphics->drawQuad(rectQuad(0, 0, 100, 100, 0xFFFFFFFF), green, 0, 0); });
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_EQ(graphics->getDevice().backBuffer().width, 800);
    expectNear(pixel(50, 50), {0, 255, 0}, "the texture after both switches");
}

TEST_F(GlDrawing, VertexProgramsDrawThroughTheirConstants)
{
    // Position through the constant registers 0..3, as translated vertex shaders do.
    const std::string source = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform vec4 c[96];
out vec4 v_color;
out vec2 v_texcoord;
void main()
{
    vec4 p = vec4(a_position, 1.0);
    gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
    v_color = c[4];
    v_texcoord = a_texcoord;
}
)";
    platform::gpu::ProgramId program = 0;
    std::string error;
    ASSERT_TRUE(graphics->createVertexShader(source, program, error)) << error;

    // Offers the renderer no more than the program's id; asking for the resource throws, so a draw
    // that needed it would fail the test.
    class Shader : public Engine::iDeviceShader
    {
    public:
        explicit Shader(platform::gpu::ProgramId id) : m_id(id) {}
        platform::gpu::ProgramId getDeviceProgram() const override { return m_id; }
        Engine::iResource& getShaderResource() override { throw "not counted here"; }

    private:
        platform::gpu::ProgramId m_id;
    } shader(program);

    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    // One vector for register 4, which the program uses as the colour. Registers 0 to 3 carry the
    // position and are not set here, so they have to come from the renderer.
    const std::vector<Engine::sShaderConstant> constants{{4, yellow, 1}};
    Engine::sQuad quad = rectQuad(100, 100, 50, 50);
    quad.shader = &shader;
    // The quad holds pointers to the shader and the constants, so both have to live until the
    // frame has ended.
    quad.constants = &constants;
    frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    expectNear(pixel(125, 125), {255, 255, 0}, "inside");
    expectNear(pixel(160, 125), rgbOf(kBackground), "outside");
    // Deleted after the frame that draws with it and while the renderer still exists.
    graphics->deleteVertexShader(program);
}

TEST_F(GlDrawing, ABrokenVertexProgramReportsTheCompiler)
{
    platform::gpu::ProgramId program = 0;
    std::string error;
    EXPECT_FALSE(graphics->createVertexShader("void main() { this is not glsl; }", program, error));
    // On failure the id stays 0 and the reason is in the error text.
    EXPECT_EQ(program, 0u);
    EXPECT_FALSE(error.empty());
}

TEST_F(GlDrawing, TexturesReadBackAsWritten)
{
    // Each byte is different, so swapped channels or padded rows would show. The alphas are as low
    // as 4, 8 and 12, so colours multiplied by alpha would come back changed.
    std::vector<std::uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    test::DeviceTexture* small = texture(3, 1, rgba);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(graphics->getDevice().readTexture(small->getDeviceTexture(), back));
    EXPECT_EQ(back, rgba);
    Engine::sLockedTexture locked = graphics->lockTexture(small);
    ASSERT_NE(locked.pixels, nullptr);
    // Byte 0 is the red of the first pixel; the change is looked for on the device only after the
    // unlock.
    locked.pixels[0] = 200;
    graphics->unlockTexture(small);
    ASSERT_TRUE(graphics->getDevice().readTexture(small->getDeviceTexture(), back));
    EXPECT_EQ(back[0], 200);
}

} // namespace
