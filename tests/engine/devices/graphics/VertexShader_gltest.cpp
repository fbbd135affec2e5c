// Translated vertex shaders drawn with OpenGL: each instruction's result, read back as the colour of a
// quad, and the position a shader writes landing on the same pixels as the plain sprite path.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cShader.h"
#include "engine/kernel/cResourceManager.h"
#include "platform/Window.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/engine/devices/graphics/VertexShaderTokens.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using namespace test::vs;
using test::rectQuad;
namespace Flag = Engine::RenderFlag;

using Rgb = std::array<double, 3>;

// Alpha, red, green, blue from the top byte down: it reads back as 0x33, 0x66, 0x99, a colour that
// a pixel left undrawn by a test quad can be recognised by.
constexpr std::uint32_t kShaderBackground = 0xFF336699;

// The constant registers 4..9 every case reads.
constexpr float kC4[4] = {0.25f, 0.5f, 0.75f, 0.5f};
// The w of 2 differs from x, y and z, so rcp of the unswizzled register gives 0.5 only when it
// reads w.
constexpr float kC5[4] = {0.5f, 0.25f, 0.125f, 2.0f};
// Powers of two keep the scalar results exact: for y = 4, rcp gives 0.25, rsq 0.5 and log 2.
constexpr float kC6[4] = {2.0f, 4.0f, 0.5f, 0.25f};
constexpr float kC7[4] = {0.1f, 0.2f, 0.3f, 0.4f};
// Values with a fraction, one of them negative: the fraction of -0.5 is 0.5, because floor goes
// down to -1.
constexpr float kC8[4] = {6.0f, -0.5f, 1.25f, 2.75f};
constexpr float kC9[4] = {0.5f, 0.25f, 0.0f, 2.0f};

double dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double dot4(const float* a, const float* b)
{
    return dot3(a, b) + a[3] * b[3];
}

// Holds a renderer on a real OpenGL window together with a resource cache that can load shaders
// from fake files. A test makes a shader with shader(), hangs it on a quad, draws with frame() and
// reads the outcome with pixel().
class GlVertexShader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer takes its window from params, so the window has to be set before cGraphics
        // is built.
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::cShader::registerLoader(*resources);
        // Lays the six rows end to end, four floats each: row 0 (c4) fills floats 0 to 3, row 5
        // (c9) floats 20 to 23. The constant block then says that six registers start at number 4.
        for (int reg = 0; reg < 6; ++reg)
        {
            const float* row[] = {kC4, kC5, kC6, kC7, kC8, kC9};
            std::copy(row[reg], row[reg] + 4, constants_data.begin() + reg * 4);
        }
        constants = {{4, constants_data.data(), 6}};
    }
    void TearDown() override
    {
        // The cache and its shaders go while the renderer that made their programs still exists.
        resources.reset();
        graphics.reset();
    }

    Engine::cShader* shader(const std::string& name, const std::vector<std::uint32_t>& tokens)
    {
        const std::vector<std::uint8_t> data = bytes(tokens);
        files.addShipped(name, std::string(data.begin(), data.end()));
        Engine::cShader* loaded = Engine::cShader::get(*resources, name);
        // get hands out a counted reference. It is given back at once because the cache keeps the
        // shader, so the returned pointer stays usable until the cache is destroyed or purged of
        // unreferenced entries.
        loaded->decRef();
        return loaded;
    }

    // Paints an opaque background over 800 x 600 first, so that pixels outside the test quads have
    // a known colour. The quads follow in the order given, without a texture.
    void frame(const std::vector<Engine::sQuad>& quads, unsigned flags)
    {
        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, kShaderBackground), nullptr, Flag::kOpaque, 0);
        for (const Engine::sQuad& quad : quads)
            graphics->drawQuad(quad, nullptr, flags, 0);
        graphics->endFrame();
    }

    Rgb pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        // An EXPECT, since a fatal ASSERT cannot be used in a function that returns a value. On
        // failure the -1 channels returned below match no real colour, so the caller's comparison
        // fails as well.
        EXPECT_TRUE(graphics->getDevice().readPixels(x, y, 1, 1, rgba));
        if (rgba.size() < 4)
            return {-1, -1, -1};
        return {double(rgba[0]), double(rgba[1]), double(rgba[2])};
    }

    // Members are built in this order and destroyed in reverse, so the fakes exist before the
    // renderer and the cache and outlive them both.
    test::FakeConstants fake_constants;
    test::FakeSettings settings;
    test::FakeFileManager files;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
    // The block in constants points into this array, and quads point at constants, so neither may
    // be moved or resized while a quad is still to be drawn.
    std::array<float, 24> constants_data{};
    std::vector<Engine::sShaderConstant> constants;
};

// ---- instruction results ------------------------------------------------------------------------------

struct ResultCase
{
    // Serves as the shader's file name and as the test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    // Leaves its result in r1; the harness writes r1.xyz to the colour (alpha stays 1).
    std::vector<std::uint32_t> body;
    std::array<double, 3> expected; // 0..1 before the colour is clamped
};

// Found by GoogleTest through the argument's type, so a failing case shows its name instead of a
// dump of its bytes.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class GlVertexShaderResults : public GlVertexShader, public ::testing::WithParamInterface<ResultCase>
{
};

// Wraps each case in a full shader: the sprite transform puts the quad in place, the case leaves a
// result in r1, and a last mov copies r1.xyz to the colour. The pixel read is the middle of the 50
// x 50 quad, away from its edges. The tolerance of 2 in 255 absorbs rounding, as 0.55 becomes
// 140.25. Expected values are clamped because some leave the range: the third row of m3x3 gives
// 0.2 + 0.8 + 0.15 = 1.15 and shows as 255.
TEST_P(GlVertexShaderResults, ColourTheQuad)
{
    const ResultCase& c = GetParam();
    std::vector<std::uint32_t> body = join(spriteTransform(), c.body);
    body = join(body, {op(kMov), dst(oD(0), "xyz"), src(r(1))});
    Engine::sQuad quad = rectQuad(100, 100, 50, 50);
    quad.shader = shader(std::string("fx/") + c.name + ".vsh", program(body));
    quad.constants = &constants;
    frame({quad}, Flag::kOpaque);
    const Rgb seen = pixel(125, 125);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(seen[channel], 255.0 * std::clamp(c.expected[channel], 0.0, 1.0), 2.0)
            << "channel " << channel;
}

// Expected values follow from the constants above. expp of -0.5 gives 2 to the floor (0.5), the
// fraction (0.5) and the full power (about 0.707). logp of 6 gives exponent 2, mantissa 1.5 and
// log2 of 6, scaled by 0.1 to fit a colour. log of 4 is 2, scaled by 0.25. m3x2_leaves_z fills r1
// first, so the untouched z still shows 0.75.
INSTANTIATE_TEST_SUITE_P(
    Instructions, GlVertexShaderResults,
    ::testing::Values(
        ResultCase{"mov", {op(kMov), dst(r(1)), src(c(4))}, {0.25, 0.5, 0.75}},
        ResultCase{"add", {op(kAdd), dst(r(1)), src(c(4)), src(c(5))}, {0.75, 0.75, 0.875}},
        ResultCase{"sub", {op(kSub), dst(r(1)), src(c(4)), src(c(5), "z")}, {0.125, 0.375, 0.625}},
        ResultCase{"mul", {op(kMul), dst(r(1)), src(c(4)), src(c(5))}, {0.125, 0.125, 0.09375}},
        ResultCase{"mad", {op(kMad), dst(r(1)), src(c(4)), src(c(5)), src(c(4))}, {0.375, 0.625, 0.84375}},
        ResultCase{"dp3", {op(kDp3), dst(r(1)), src(c(4)), src(c(5))}, {0.34375, 0.34375, 0.34375}},
        ResultCase{"dp4", {op(kDp4), dst(r(1)), src(c(4)), src(c(7))}, {0.55, 0.55, 0.55}},
        ResultCase{"min", {op(kMin), dst(r(1)), src(c(4)), src(c(5))}, {0.25, 0.25, 0.125}},
        ResultCase{"max", {op(kMax), dst(r(1)), src(c(4)), src(c(5))}, {0.5, 0.5, 0.75}},
        ResultCase{"slt", {op(kSlt), dst(r(1)), src(c(4)), src(c(5))}, {1, 0, 0}},
        ResultCase{"sge", {op(kSge), dst(r(1)), src(c(4)), src(c(5))}, {0, 1, 1}},
        ResultCase{"rcp", {op(kRcp), dst(r(1)), src(c(6), "y")}, {0.25, 0.25, 0.25}},
        ResultCase{"rcp_reads_w", {op(kRcp), dst(r(1)), src(c(5))}, {0.5, 0.5, 0.5}},
        ResultCase{"rsq_of_a_negative", {op(kRsq), dst(r(1)), neg(c(6), "y")}, {0.5, 0.5, 0.5}},
        ResultCase{"exp", {op(kExp), dst(r(1)), neg(c(6), "x")}, {0.25, 0.25, 0.25}},
        ResultCase{"expp", {op(kExpp), dst(r(1)), src(c(8), "y")}, {0.5, 0.5, std::sqrt(0.5)}},
        ResultCase{"log",
                   {op(kLog), dst(r(2)), src(c(6), "y"), op(kMul), dst(r(1)), src(r(2)), src(c(4), "x")},
                   {0.5, 0.5, 0.5}},
        ResultCase{"logp",
                   {op(kLogp), dst(r(2)), src(c(8), "x"), op(kMul), dst(r(1)), src(r(2)), src(c(7), "x")},
                   {0.2, 0.15, 0.1 * std::log2(6.0)}},
        ResultCase{"lit", {op(kLit), dst(r(1)), src(c(9))}, {1.0, 0.5, 0.0625}},
        ResultCase{"lit_facing_away", {op(kLit), dst(r(1)), neg(c(9))}, {1.0, 0.0, 0.0}},
        ResultCase{"dst", {op(kDst), dst(r(1)), src(c(4)), src(c(5))}, {1.0, 0.125, 0.75}},
        ResultCase{"frc", {op(kFrc), dst(r(1)), src(c(8), "wzyx")}, {0.75, 0.25, 0.5}},
        ResultCase{"m3x3",
                   {op(kM3x3), dst(r(1), "xyz"), src(c(7)), src(c(4))},
                   {dot3(kC7, kC4), dot3(kC7, kC5), dot3(kC7, kC6)}},
        ResultCase{"m4x3",
                   {op(kM4x3), dst(r(1), "xyz"), src(c(7)), src(c(4))},
                   {dot4(kC7, kC4), dot4(kC7, kC5), dot4(kC7, kC6)}},
        ResultCase{"m3x2_leaves_z",
                   {op(kMov), dst(r(1)), src(c(4)), op(kM3x2), dst(r(1), "xy"), src(c(7)), src(c(4))},
                   {dot3(kC7, kC4), dot3(kC7, kC5), 0.75}},
        ResultCase{"swizzle", {op(kMov), dst(r(1)), src(c(4), "zyxw")}, {0.75, 0.5, 0.25}},
        ResultCase{"write_mask",
                   {op(kMov), dst(r(1)), src(c(4)), op(kMov), dst(r(1), "y"), src(c(5), "z")},
                   {0.25, 0.125, 0.75}},
        ResultCase{"negation", {op(kAdd), dst(r(1)), src(c(5)), neg(c(4), "x")}, {0.25, 0.0, 0.0}},
        // a0 = floor(2.75) = 2, so c[a0.x + 2] is c4; c[a0.x + 100] is outside and reads zeros.
        ResultCase{"relative_addressing",
                   {op(kMov), dst(a0(), "x"), src(c(8), "w"), op(kMov), dst(r(1)), rel(c(2))},
                   {0.25, 0.5, 0.75}},
        ResultCase{"relative_outside",
                   {op(kMov), dst(a0(), "x"), src(c(8), "w"), op(kMov), dst(r(1)), src(c(4)), op(kAdd),
                    dst(r(1)), src(r(1)), rel(c(94))},
                   {0.25, 0.5, 0.75}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- position and defaults ---------------------------------------------------------------------------

TEST_F(GlVertexShader, AShaderQuadCoversTheSamePixelsAsASpriteQuad)
{
    // Left: the plain sprite path. Right: the same rectangle through a translated shader.
    Engine::sQuad plain = rectQuad(100, 100, 50, 40, 0xFFFF0000);
    // Same size and colour, 200 pixels to the right, so the same offset in both quads must give
    // the same pixel.
    Engine::sQuad shaded = rectQuad(300, 100, 50, 40, 0xFFFF0000);
    shaded.shader =
        shader("fx/position.vsh", program(join(spriteTransform(), {op(kMov), dst(oD(0)), src(v(5))})));
    frame({plain, shaded}, Flag::kOpaque);
    // The offsets straddle each edge: for a width of 50, columns -1 and 50 lie just outside, 0 and
    // 49 just inside; rows -1 and 40 do the same for the height of 40.
    for (int dx : {-1, 0, 49, 50})
    {
        for (int dy : {-1, 0, 39, 40})
        {
            const Rgb expected = pixel(100 + dx, 100 + dy);
            const Rgb seen = pixel(300 + dx, 100 + dy);
            EXPECT_EQ(seen, expected) << "offset " << dx << ", " << dy;
        }
    }
    // Fixed colours as well, since the comparison above would also hold if neither quad were
    // drawn.
    EXPECT_EQ(pixel(300, 100), (Rgb{255, 0, 0})) << "the first pixel is inside";
    EXPECT_EQ(pixel(299, 100), (Rgb{0x33, 0x66, 0x99})) << "the one before it is not";
}

TEST_F(GlVertexShader, VertexColourAndTextureCoordinatesReachTheDevice)
{
    // A 2 x 1 texture, green then blue; the shader passes the texture coordinate and halves the colour.
    auto texture = std::make_unique<test::DeviceTexture>(
        graphics->getDevice(), 2, 1, std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0, 255, 255});
    Engine::sQuad quad = rectQuad(100, 100, 40, 20, 0xFFFFFFFF);
    quad.shader =
        shader("fx/textured.vsh",
               program(join(spriteTransform(), {op(kMul), dst(oD(0), "xyz"), src(v(5)), src(c(4), "w"),
                                                op(kMov), dst(oT(0), "xy"), src(v(7))})));
    quad.constants = &constants;
    // Drawn by hand because frame() passes no texture.
    graphics->beginFrame();
    graphics->drawQuad(rectQuad(0, 0, 800, 600, kShaderBackground), nullptr, Flag::kOpaque, 0);
    graphics->drawQuad(quad, texture.get(), Flag::kOpaque, 0);
    graphics->endFrame();
    // Each texel covers 20 of the 40 columns. Columns 5 and 35 lie well away from the boundary at
    // 20, and 255 halved by c4.w is 127.5, hence 128 within 2.
    const Rgb left = pixel(105, 110);
    const Rgb right = pixel(135, 110);
    EXPECT_NEAR(left[1], 128, 2);
    EXPECT_NEAR(left[2], 0, 2);
    EXPECT_NEAR(right[1], 0, 2);
    EXPECT_NEAR(right[2], 128, 2);
}

TEST_F(GlVertexShader, AnUnwrittenColourIsWhite)
{
    // Black vertices, so white can come only from the default of the colour output and not from
    // the vertex colour.
    Engine::sQuad quad = rectQuad(100, 100, 50, 50, 0xFF000000);
    quad.shader = shader("fx/white.vsh", program(spriteTransform()));
    frame({quad}, Flag::kOpaque);
    EXPECT_EQ(pixel(125, 125), (Rgb{255, 255, 255}));
}

TEST_F(GlVertexShader, UnloadedAndReloadedShadersDrawAgain)
{
    Engine::sQuad quad = rectQuad(100, 100, 50, 50);
    quad.shader =
        shader("fx/reload.vsh", program(join(spriteTransform(), {op(kMov), dst(oD(0), "xyz"), src(c(4))})));
    quad.constants = &constants;
    // The quad already points at the shader here. The shader object stays in place and only its
    // device program is replaced, so the quad needs no change; blue is then 0.75 x 255 = 191.25.
    resources->unloadDeviceResources();
    resources->reloadDeviceResources();
    frame({quad}, Flag::kOpaque);
    EXPECT_NEAR(pixel(125, 125)[2], 191, 2);
}

} // namespace
