/*
 * Checks how the quads queued during a frame reach the device: which of them share a draw, when
 * blending is dropped, how kept quads are queued again, and what happens when the buffers fill up.
 * Most tests pass a lambda to frame, which runs it inside one frame and returns the recorded draws
 * with their state, vertices and indices. Models, particles, mask passes, shader constants and the
 * frame's clear are checked for their place in that order. Fixtures that call start themselves put
 * their settings and constants in place first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/devices/graphics/iDeviceShader.h"
#include "engine/kernel/cResource.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"

namespace
{

using Engine::sQuad;
using platform::gpu::BlendFactor;
using platform::gpu::SpriteVertex;
using platform::gpu::StencilMode;
using test::rectQuad;
namespace Flag = Engine::RenderFlag;

// A vertex shader resource as the shader module makes it: a counted resource with a device program.
class FakeShader : public Engine::cResource, public Engine::iDeviceShader
{
public:
    explicit FakeShader(platform::gpu::ProgramId program) : m_program(program) {}
    int getKind() const override { return Engine::ResourceKind::kShader; }
    platform::gpu::ProgramId getDeviceProgram() const override { return m_program; }
    // The object is its own resource, so references taken through the shader interface count on
    // this same object.
    Engine::iResource& getShaderResource() override { return *this; }

private:
    platform::gpu::ProgramId m_program;
};

using SpriteBatches = test::TwoTextureTest;

TEST_F(SpriteBatches, QuadsThatShareEverythingBecomeOneDraw)
{
    const auto draws = frame(
        [&]
        {
            // Same texture, flags and alpha reference, and nothing queued in between: the
            // conditions for sharing a batch.
            graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_a.get(), 0, 0);
            graphics->drawQuad(rectQuad(20, 0, 10, 10), texture_a.get(), 0, 0);
        });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.triangleCount, 4u);
    EXPECT_EQ(draws[0].call.vertexCount, 8u);
    EXPECT_EQ(draws[0].call.texture, texture_a->getDeviceTexture());
    // Each quad adds two triangles over its four corners; the second quad's indices are the
    // first's plus 4.
    EXPECT_EQ(draws[0].indices, (std::vector<std::uint16_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
    EXPECT_EQ(draws[0].deadHandles, 0);
    EXPECT_EQ(graphics->getTriangleCount(), 4u);
    // An empty frame is enough to reset the count, so it never adds up across frames.
    frame([] {});
    EXPECT_EQ(graphics->getTriangleCount(), 0u) << "counted per frame";
}

struct SplitCase
{
    const char* name;
    // Draws the second quad differently from the first in one respect.
    std::function<void(SpriteBatches&, Engine::cGraphics&, const sQuad&)> second;
};

class BatchSplit : public SpriteBatches, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(BatchSplit, AnyDifferenceStartsANewBatchInOrder)
{
    const auto draws = frame(
        [&]
        {
            // The first quad is the same in each case and carries its own alpha reference of 10,
            // so that a case can change just one thing, such as 11 in place of 10.
            graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_a.get(), Flag::kOwnAlphaRef, 10);
            GetParam().second(*this, *graphics, rectQuad(20, 0, 10, 10));
        });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.firstVertex, 0u);
    EXPECT_EQ(draws[0].vertices[0].x, -0.5f) << "the first quad is drawn first";
    // A new batch does not start the buffers over: it goes on after the 4 vertices and 6 indices
    // of the first quad.
    EXPECT_EQ(draws[1].call.firstVertex, 4u);
    EXPECT_EQ(draws[1].call.firstIndex, 6u);
    EXPECT_EQ(draws[1].vertices[0].x, 19.5f);
}

// Owns the constant lists of the "constants" case. A quad holds just a raw pointer to its list,
// and batches are drawn after the queuing lambda has returned, so a list local to the lambda would
// be gone by then.
std::vector<std::shared_ptr<std::vector<Engine::sShaderConstant>>> g_constant_lists;

INSTANTIATE_TEST_SUITE_P(
    Differences, BatchSplit,
    ::testing::Values(
        SplitCase{"alpha_reference", [](SpriteBatches& t, Engine::cGraphics& g, const sQuad& q)
                  { g.drawQuad(q, t.texture_a.get(), Flag::kOwnAlphaRef, 11); }},
        SplitCase{"flags", [](SpriteBatches& t, Engine::cGraphics& g, const sQuad& q)
                  { g.drawQuad(q, t.texture_a.get(), Flag::kOwnAlphaRef | Flag::kLinear, 10); }},
        SplitCase{"texture", [](SpriteBatches& t, Engine::cGraphics& g, const sQuad& q)
                  { g.drawQuad(q, t.texture_b.get(), Flag::kOwnAlphaRef, 10); }},
        SplitCase{"untextured", [](SpriteBatches&, Engine::cGraphics& g, const sQuad& q)
                  { g.drawQuad(q, nullptr, Flag::kOwnAlphaRef, 10); }},
        SplitCase{"constants",
                  [](SpriteBatches& t, Engine::cGraphics& g, const sQuad& q)
                  {
                      // The list is empty, so it would set no constant at all; having a list where
                      // the first quad has none is already enough to split the batch.
                      g_constant_lists.push_back(std::make_shared<std::vector<Engine::sShaderConstant>>());
                      sQuad with_constants = q;
                      with_constants.constants = g_constant_lists.back().get();
                      g.drawQuad(with_constants, t.texture_a.get(), Flag::kOwnAlphaRef, 10);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A quad that would blend its source over what is there paints every pixel it covers with its own colour
// when its corners and its texture are wholly opaque: it is drawn without blending (the same pixels, for
// less work). Any see-through part, or another way of drawing, keeps the blend.
enum class Picture
{
    // The quad is drawn with no texture, so its corner colours alone decide its opacity.
    None,
    // Stands for the fixture's texture_b, whose pixels all have full alpha.
    Opaque,
    // Stands for a 2 x 2 texture made in the test, with alpha 0x7F in each pixel.
    SeeThrough,
};

// One row of the table further down: a quad's picture, colour, flags and reference, and whether
// its draw must blend.
struct OpaqueCase
{
    const char* name;
    Picture picture;
    std::uint32_t corner_color;
    unsigned flags;
    // Takes part in the decision when the flags include kOwnAlphaRef. An opaque pixel has alpha
    // 255, so 254 lets it through for certain and 255 does not.
    std::uint8_t alpha_ref;
    bool kept; // drawn again from the copy kept by the frame before
    bool blended;
};

class OpaqueQuads : public SpriteBatches, public ::testing::WithParamInterface<OpaqueCase>
{
};

TEST_P(OpaqueQuads, AreDrawnWithoutBlendingOnlyWhenEveryPixelIsOpaque)
{
    const OpaqueCase& c = GetParam();
    // Lives for the whole test because the kept quad is drawn again in a second frame and still
    // refers to this picture.
    test::DeviceTexture see_through(*device, 2, 2, test::DeviceTexture::filled(2, 2, 0x7FFFFFFF));
    Engine::iDeviceTexture* picture = c.picture == Picture::Opaque       ? texture_b.get()
                                      : c.picture == Picture::SeeThrough ? &see_through
                                                                         : nullptr;
    Engine::sRetainedQuad kept;
    const auto draw = [&] { graphics->drawQuadKept(rectQuad(0, 0, 10, 10, c.corner_color), picture, c.flags,
                                                   c.alpha_ref, kept); };
    auto draws = frame(draw);
    // For kept cases the first frame serves just to fill the kept quad; the draws judged below
    // come from the second frame, where the opacity decision must turn out the same.
    if (c.kept)
        draws = frame([&] { ASSERT_TRUE(graphics->drawRetainedQuad(kept)); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.state.blend, c.blended);
    // Leaving out the blend is correct just when no pixel would be discarded, so the alpha test
    // has to be off as well.
    if (!c.blended)
    {
        EXPECT_FALSE(draws[0].call.state.alphaTest);
    }
}

// The batcher keeps the device's answers about opacity for a frame: one texture's answer never stands
// for another's, and a texture given new pixels is asked again in the next frame.
TEST_F(SpriteBatches, EachTextureIsDrawnWithItsOwnOpacity)
{
    // Textures until one shares the low bits of its id with the opaque texture_b.
    std::vector<std::unique_ptr<test::DeviceTexture>> see_through;
    const platform::gpu::TextureId opaque_id = texture_b->getDeviceTexture();
    // Makes textures until the newest has the same id as texture_b modulo 256, as 5 and 261 would.
    // Answers stored by the low byte of the id alone would then be mixed up. The limit of 1000
    // ends the loop if no such id turns up.
    do
        see_through.push_back(std::make_unique<test::DeviceTexture>(
            *device, 2, 2, test::DeviceTexture::filled(2, 2, 0x7FFFFFFF)));
    while (see_through.back()->getDeviceTexture() % 256 != opaque_id % 256 && see_through.size() < 1000);
    ASSERT_NE(see_through.back()->getDeviceTexture(), opaque_id);
    // The see-through picture sits between two uses of the opaque one, so an answer carried over
    // in either direction shows up in the second or the third draw.
    const auto draw_both = [&]
    {
        graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_b.get(), 0, 0);
        graphics->drawQuad(rectQuad(20, 0, 10, 10), see_through.back().get(), 0, 0);
        graphics->drawQuad(rectQuad(40, 0, 10, 10), texture_b.get(), 0, 0);
    };
    auto draws = frame(draw_both);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_FALSE(draws[0].call.state.blend);
    EXPECT_TRUE(draws[1].call.state.blend);
    EXPECT_FALSE(draws[2].call.state.blend);

    const auto half_clear = test::DeviceTexture::filled(2, 2, 0x7FFFFFFF);
    // Replaces the pixels of texture_b under the same id; 8 is the row length in bytes, two pixels
    // of 4 bytes. An answer remembered from the previous frame would now be wrong.
    device->updateTexture(opaque_id, 0, 0, 2, 2, half_clear.data(), 8);
    // Still three draws although all of them blend now, because neighbouring quads differ in
    // texture.
    draws = frame(draw_both);
    ASSERT_EQ(draws.size(), 3u);
    for (const auto& draw : draws)
        EXPECT_TRUE(draw.call.state.blend) << "the picture is no longer wholly opaque";
}

// An opaque quad after see-through ones of the same picture and way of drawing joins their batch and is
// drawn blended, which writes the same pixels: sparkles fading as they circle through each other would
// otherwise break the batch at each change of opacity. Opaque quads that open a batch still draw without
// blending.
TEST_F(SpriteBatches, OpaqueQuadsAmongSeeThroughOnesOfTheirPictureJoinTheirBatch)
{
    const auto draws = frame(
        [&]
        {
            graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_b.get(), 0, 0);
            graphics->drawQuad(rectQuad(20, 0, 10, 10), texture_b.get(), 0, 0);
            // Faded and opaque quads alternate. The first faded one cannot join the unblended
            // batch before it and opens a blended one; the three after it fit in there, opaque or
            // not.
            for (const std::uint32_t corner : {0x80FFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu})
                graphics->drawQuad(rectQuad(40, 0, 10, 10, corner), texture_b.get(), 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u) << "the two opaque quads, then the faded and opaque ones in turn";
    EXPECT_FALSE(draws[0].call.state.blend);
    // Two quads of two triangles each; the 8 triangles of the second draw are the four alternating
    // quads.
    EXPECT_EQ(draws[0].call.triangleCount, 4u);
    EXPECT_TRUE(draws[1].call.state.blend);
    EXPECT_EQ(draws[1].call.triangleCount, 8u);
}

// A draw tells the device when every vertex it uses is opaque white, so that the texture's colours can
// go through without the vertex colour; one tinted or faded corner, even of a kept quad, takes that away.
TEST_F(SpriteBatches, DrawsTellWhenEveryVertexIsOpaqueWhite)
{
    // Filled in a frame of its own. Its colour 0xFFFFFFFE is opaque and a single step of blue away
    // from white, which must already count as tinted when the quad is queued again.
    Engine::sRetainedQuad kept;
    frame([&] { graphics->drawQuadKept(rectQuad(40, 0, 10, 10, 0xFFFFFFFE), texture_a.get(), 0, 0, kept); });
    struct Case
    {
        const char* name;
        std::function<void()> second;
        bool white;
    };
    // The first quad of each frame is plain white, so the answer depends on the second one alone.
    const Case cases[] = {
        {"white", [&] { graphics->drawQuad(rectQuad(20, 0, 10, 10), texture_a.get(), 0, 0); }, true},
        {"tinted", [&] { graphics->drawQuad(rectQuad(20, 0, 10, 10, 0xFFFF8080), texture_a.get(), 0, 0); }, false},
        {"faded", [&] { graphics->drawQuad(rectQuad(20, 0, 10, 10, 0x80FFFFFF), texture_a.get(), 0, 0); }, false},
        {"kept, tinted", [&] { ASSERT_TRUE(graphics->drawRetainedQuad(kept)); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto draws = frame(
            [&]
            {
                graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_a.get(), 0, 0);
                c.second();
            });
        ASSERT_FALSE(draws.empty());
        // The faded quad must blend while the white one need not, so it gets a draw of its own,
        // whereas others can share one. Looking at the last draw finds the second quad either way.
        EXPECT_EQ(draws.back().call.whiteVertices, c.white) << "the draw with the second quad";
    }
}

// A run of kept quads queued in one call draws what the frame that kept them drew: the same draws, in
// the same order, with the same states, vertices and indices, also when the buffers fill during the run.
// The quads take turns between pictures (the untextured one among them), colours and ways of drawing, so
// that each must be drawn with its own picture's opacity and open or join batches as it did.
class KeptRuns : public SpriteBatches, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(KeptRuns, DrawWhatTheFrameThatKeptThemDrew)
{
    // Set before both frames, so that the keeping frame and the run fill their buffers at the same
    // points and their draws can be compared one by one.
    graphics->setSpriteCapacity(GetParam());
    test::DeviceTexture see_through(*device, 2, 2, test::DeviceTexture::filled(2, 2, 0x7FFFFFFF));
    struct Kept
    {
        Engine::iDeviceTexture* picture;
        std::uint32_t color;
        unsigned flags;
    };
    // The order matters: neighbours change picture, colour or flags in turn. The three texture_b
    // quads go opaque, faded, opaque, so that the last one joins a blended batch, which the run
    // has to repeat.
    const Kept quads[] = {
        {&see_through, 0xFFFFFFFF, 0},
        {nullptr, 0xFFFFFFFF, 0}, // untextured after a see-through picture: opaque
        {nullptr, 0xFF8080FF, 0},
        {texture_b.get(), 0xFFFFFFFF, 0},
        {texture_b.get(), 0x80FFFFFF, 0},
        {texture_b.get(), 0xFFFFFFFF, 0},
        {&see_through, 0xFFFFFFFF, 0},
        {texture_a.get(), 0xFFFFFFFF, Flag::kAdditive},
        {texture_a.get(), 0xFFFFFFFF, 0},
        {nullptr, 0x80FFFFFF, 0},
        {texture_a.get(), 0xFFFFFFFF, Flag::kOwnAlphaRef},
    };
    // Sized once and not resized afterwards, because the run below stores pointers to its
    // elements.
    std::vector<Engine::sRetainedQuad> kept(std::size(quads));
    const auto kept_frame = frame(
        [&]
        {
            for (std::size_t i = 0; i < kept.size(); ++i)
                graphics->drawQuadKept(rectQuad(float(i) * 12.0f, 0, 10, 10, quads[i].color), quads[i].picture,
                                       quads[i].flags, 0, kept[i]);
        });
    // Each entry points to a kept quad; the null beside it means the quad keeps the corners it was
    // kept with.
    std::vector<Engine::sRetainedDraw> run;
    for (Engine::sRetainedQuad& quad : kept)
        run.push_back({&quad, nullptr});
    std::size_t queued = 0;
    const auto run_frame = frame([&] { queued = graphics->drawRetainedQuads(run.data(), run.size()); });

    EXPECT_EQ(queued, run.size());
    // Fatal on purpose: the loop below indexes both lists with the same number.
    ASSERT_EQ(run_frame.size(), kept_frame.size());
    for (std::size_t d = 0; d < run_frame.size(); ++d)
    {
        SCOPED_TRACE("draw " + std::to_string(d));
        EXPECT_EQ(run_frame[d].call.texture, kept_frame[d].call.texture);
        EXPECT_TRUE(run_frame[d].call.state == kept_frame[d].call.state);
        // The run must work out again whether all vertices are white, since the flag belongs to
        // the draw as a whole and not to a single quad.
        EXPECT_EQ(run_frame[d].call.whiteVertices, kept_frame[d].call.whiteVertices);
        EXPECT_EQ(run_frame[d].call.triangleCount, kept_frame[d].call.triangleCount);
        EXPECT_TRUE(run_frame[d].vertices == kept_frame[d].vertices);
        EXPECT_EQ(run_frame[d].indices, kept_frame[d].indices);
    }
}

// With room for 3 quads, the eleven of the run need four fills, so the run has to stop for a full
// buffer three times and go on with the next quad.
INSTANTIATE_TEST_SUITE_P(Capacities, KeptRuns, ::testing::Values(Engine::cSpriteBatcher::kDefaultCapacity, 3u),
                         [](const auto& info) { return "quads" + std::to_string(info.param); });

// A run stops at the first quad kept under another renderer state (here one never kept): those before
// it are queued, it and those after it are not, and the caller hears how many were taken. A moved quad
// in the run is placed at its new corners.
TEST_F(SpriteBatches, ARunOfKeptQuadsStopsAtOneKeptUnderAnotherState)
{
    std::vector<Engine::sRetainedQuad> kept(4);
    frame(
        [&]
        {
            // The third quad is left as constructed, so it was not kept under any state; the
            // fourth is kept properly.
            for (std::size_t i = 0; i < kept.size(); ++i)
                if (i != 2)
                    graphics->drawQuadKept(rectQuad(float(i) * 12.0f, 0, 10, 10), texture_a.get(), 0, 0, kept[i]);
        });
    // Corners go left to right, then top to bottom: (100, 50), (110, 50), (100, 60), (110, 60).
    Engine::sQuadCorner moved_to[4];
    for (int c = 0; c < 4; ++c)
        moved_to[c] = {100.0f + float(c % 2) * 10.0f, 50.0f + float(c / 2) * 10.0f};
    // The second entry carries new corners, which take the place of the kept position (12, 0).
    const Engine::sRetainedDraw run[] = {{&kept[0], nullptr}, {&kept[1], &moved_to}, {&kept[2], nullptr},
                                         {&kept[3], nullptr}};
    std::size_t queued = 0;
    const auto draws = frame([&] { queued = graphics->drawRetainedQuads(run, std::size(run)); });
    // The fourth quad could have been drawn, but the run ends at the third and does not skip it,
    // so that a caller can deal with that one and go on from there in order.
    EXPECT_EQ(queued, 2u);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 8u) << "the two quads before the one that was not kept";
    // Positions are moved by half a pixel: the first quad from 0 to -0.5, the moved one from 100
    // to 99.5, and its bottom edge from 60 to 59.5.
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, -0.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[4].x, 99.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[7].y, 59.5f);
}

// Pictures the device also keeps on a shared page are drawn from the page where it samples as the
// picture would: quads of several pictures then join one draw.
class SharedPages : public SpriteBatches
{
protected:
    void SetUp() override
    {
        // The base has to run first: the page needs the device, and sharing needs both textures.
        SpriteBatches::SetUp();
        // The page itself is see-through, so that a quad taking its opacity from the page would blend.
        page = std::make_unique<test::DeviceTexture>(*device, 8, 8,
                                                     test::DeviceTexture::filled(8, 8, 0x7FFFFFFF));
        const platform::gpu::TextureId on = page->getDeviceTexture();
        // The box is left, top, width and height as fractions of the page. texture_a covers 0.25
        // to 0.375 across and 0.5 to 0.75 down; texture_b lies on the same rows, starting at 0.5
        // across.
        device->shareTexture(texture_a->getDeviceTexture(), {on, 0.25f, 0.5f, 0.125f, 0.25f});
        device->shareTexture(texture_b->getDeviceTexture(), {on, 0.5f, 0.5f, 0.125f, 0.25f});
    }
    std::unique_ptr<test::DeviceTexture> page;
};

TEST_F(SharedPages, QuadsOfPicturesOnOnePageDrawTogetherWithTheirBoxesOnIt)
{
    const auto draws = frame(
        [&]
        {
            graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_a.get(), 0, 0);
            graphics->drawQuad(rectQuad(20, 0, 10, 10), texture_b.get(), 0, 0);
        });
    // The two quads name different textures and would need two draws if each used its own.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.texture, page->getDeviceTexture());
    EXPECT_FALSE(draws[0].call.state.blend) << "both pictures are opaque, whatever the page holds";
    ASSERT_EQ(draws[0].vertices.size(), 8u);
    const SpriteVertex* v = draws[0].vertices.data();
    // Coordinates are mapped into the picture's box: 0 becomes 0.25, and 1 becomes 0.25 + 1 x
    // 0.125 = 0.375 across and 0.5 + 1 x 0.25 = 0.75 down.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[3].u, 0.375f);
    EXPECT_FLOAT_EQ(v[3].v, 0.75f);
    // The second quad's vertices lie in the box of texture_b, 0.5 to 0.625, though the draw is the
    // same.
    EXPECT_FLOAT_EQ(v[4].u, 0.5f);
    EXPECT_FLOAT_EQ(v[7].u, 0.625f);
}

TEST_F(SharedPages, AKeptQuadIsQueuedAgainFromThePageWithItsPicturesOpacity)
{
    Engine::sRetainedQuad kept;
    // The kept quad is given the picture, not the page, yet its second drawing must still use the
    // page's texture and coordinates.
    frame([&] { graphics->drawQuadKept(rectQuad(0, 0, 10, 10), texture_a.get(), 0, 0, kept); });
    const auto draws = frame([&] { ASSERT_TRUE(graphics->drawRetainedQuad(kept)); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.texture, page->getDeviceTexture());
    // The page is see-through, so no blending here means the opacity was asked of the picture.
    EXPECT_FALSE(draws[0].call.state.blend);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].u, 0.25f);
}

struct OwnTextureCase
{
    const char* name;
    unsigned flags;
    // Texture coordinate of the right edge: 1 ends at the picture's edge, 2 repeats the picture
    // once more.
    float u1;
};

class SharedPagesLeftAside : public SharedPages, public ::testing::WithParamInterface<OwnTextureCase>
{
};

// Mirrored addressing, anisotropic filtering and coordinates past the picture's edge read what a page
// does not hold: such quads draw from the picture's own texture.
TEST_P(SharedPagesLeftAside, QuadsThatSamplePastThePicturesEdgeUseItsOwnTexture)
{
    const OwnTextureCase& c = GetParam();
    sQuad quad = rectQuad(0, 0, 10, 10);
    quad.u1 = c.u1;
    const auto draws = frame([&] { graphics->drawQuad(quad, texture_a.get(), c.flags, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.texture, texture_a->getDeviceTexture());
    // Drawn from its own texture, the quad keeps its coordinates as given; mapped into a page box,
    // 1.0 would have become 0.375.
    EXPECT_FLOAT_EQ(draws[0].vertices[3].u, c.u1);
}

// The first two cases stay inside the picture, so their flag alone keeps them off the page; the
// tiled case has no flag, so its coordinate alone does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedPagesLeftAside,
    ::testing::Values(OwnTextureCase{"mirrored", Flag::kMirror, 1.0f},
                      OwnTextureCase{"anisotropic", Flag::kAnisotropic, 1.0f},
                      OwnTextureCase{"tiled", 0, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr std::uint32_t kSolidBlue = 0xFF0000FF;

// The table tries both sides of each limit: a reference of 254 drops the blend and 255 keeps it,
// and a corner with alpha 0xFE is enough to need blending. Adding, multiplying and masking keep it
// even for a wholly opaque picture, because their result is not simply the quad's own colour.
INSTANTIATE_TEST_SUITE_P(
    Table, OpaqueQuads,
    ::testing::Values(
        OpaqueCase{"opaque_picture", Picture::Opaque, 0xFFFFFFFF, 0, 0, false, false},
        OpaqueCase{"opaque_picture_tinted", Picture::Opaque, 0xFF808080, Flag::kLinear, 0, false, false},
        OpaqueCase{"opaque_picture_kept", Picture::Opaque, 0xFFFFFFFF, 0, 0, true, false},
        OpaqueCase{"solid_colour", Picture::None, kSolidBlue, 0, 0, false, false},
        OpaqueCase{"alpha_reference_below_255", Picture::None, kSolidBlue, Flag::kOwnAlphaRef, 254, false, false},
        OpaqueCase{"alpha_reference_255", Picture::None, kSolidBlue, Flag::kOwnAlphaRef, 255, false, true},
        OpaqueCase{"see_through_picture", Picture::SeeThrough, 0xFFFFFFFF, 0, 0, false, true},
        OpaqueCase{"see_through_picture_kept", Picture::SeeThrough, 0xFFFFFFFF, 0, 0, true, true},
        OpaqueCase{"fading_corner", Picture::Opaque, 0xFEFFFFFF, 0, 0, false, true},
        OpaqueCase{"added", Picture::Opaque, 0xFFFFFFFF, Flag::kAdditive, 0, false, true},
        OpaqueCase{"multiplied", Picture::Opaque, 0xFFFFFFFF, Flag::kMultiply, 0, false, true},
        OpaqueCase{"masked", Picture::Opaque, 0xFFFFFFFF, Flag::kMasked, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteBatches, AWindowShiftsVerticesHalfAPixelAndScalesTextureCoordinatesByTheExtents)
{
    // The last two arguments say that the picture fills half of the texture's width and a quarter
    // of its height.
    test::DeviceTexture padded(*device, 4, 4, test::DeviceTexture::filled(4, 4, 0xFFFFFFFF), 0.5f, 0.25f);
    sQuad quad = rectQuad(10, 20, 30, 40);
    // Corner 1 is the top right one; its own colour shows below that colours stay with their
    // corners.
    quad.corner[1].color = 0xFF112233;
    quad.u0 = 0.25f, quad.v0 = 0.5f, quad.u1 = 0.75f, quad.v1 = 1.0f;
    const auto draws = frame([&] { graphics->drawQuad(quad, &padded, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    // Horizontally 0.25 and 0.75 times 0.5 give 0.125 and 0.375; vertically 0.5 and 1 times 0.25
    // give 0.125 and 0.25. The left edge 10 moves to 9.5 and the right edge 10 + 30 to 39.5.
    EXPECT_EQ(draws[0].vertices, (std::vector<SpriteVertex>{{9.5f, 19.5f, 0, 0xFFFFFFFF, 0.125f, 0.125f},
                                                            {39.5f, 19.5f, 0, 0xFF112233, 0.375f, 0.125f},
                                                            {9.5f, 59.5f, 0, 0xFFFFFFFF, 0.125f, 0.25f},
                                                            {39.5f, 59.5f, 0, 0xFFFFFFFF, 0.375f, 0.25f}}));
}

TEST_F(SpriteBatches, AnUntexturedQuadUsesWholeImageCoordinates)
{
    sQuad quad = rectQuad(0, 0, 8, 8);
    quad.u1 = 2.0f;
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.texture, 0u);
    // Without a texture there are no extents to scale by, so even a coordinate past 1 goes through
    // unchanged.
    EXPECT_EQ(draws[0].vertices[3].u, 2.0f);
    EXPECT_EQ(draws[0].vertices[3].v, 1.0f);
}

TEST_F(SpriteBatches, SubdividedQuadsAreTessellatedBilinearly)
{
    sQuad quad = rectQuad(0, 0, 30, 30);
    quad.corner[0].color = 0xFF000000;
    quad.corner[1].color = 0xFFFF0000;
    quad.corner[2].color = 0xFF0000FF;
    quad.corner[3].color = 0xFFFFFFFF;
    // Three cells a side make 4 x 4 = 16 vertices and 9 cells of two triangles: 18 triangles, 54
    // indices.
    quad.subdivisions = 3;
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.vertexCount, 16u);
    EXPECT_EQ(draws[0].call.triangleCount, 18u);
    EXPECT_EQ(draws[0].indices.size(), 54u);
    // Vertices are stored row by row, four to a row, so row r, column c is v[4r + c]; row 1,
    // column 2 is v[6].
    const std::vector<SpriteVertex>& v = draws[0].vertices;
    // Row 0, column 1: (s, t) = (1/3, 0): a third of the way to corner 1.
    EXPECT_FLOAT_EQ(v[1].x, 9.5f);
    EXPECT_FLOAT_EQ(v[1].y, -0.5f);
    // A third of the way from black to red is 255 / 3 = 85, hex 55.
    EXPECT_EQ(v[1].color, 0xFF550000u);
    // Row 1, column 2: (2/3, 1/3).
    EXPECT_FLOAT_EQ(v[6].x, 19.5f);
    EXPECT_FLOAT_EQ(v[6].y, 9.5f);
    EXPECT_FLOAT_EQ(v[6].u, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(v[6].v, 1.0f / 3.0f);
    // red: s (1 - t) 255 + s t 255 = 170; green: s t 255 = 57; blue: t 255 = 85
    EXPECT_EQ(v[6].color, 0xFFAA3955u);
    // The last vertex is corner 3; the first cell's triangles are a, c, b and b, c, d.
    EXPECT_EQ(v[15].color, 0xFFFFFFFFu);
    // Here a = 0, b = 1, c = 4 and d = 5: the cell below starts one row, four vertices, further
    // on.
    EXPECT_EQ(std::vector<std::uint16_t>(draws[0].indices.begin(), draws[0].indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 4, 1, 1, 4, 5}));
    EXPECT_EQ(draws[0].indices.back(), 15);
}

TEST_F(SpriteBatches, SubdivisionsOfZeroCountAsOne)
{
    sQuad quad = rectQuad(0, 0, 10, 10);
    // Taken literally, zero cells would give no triangles and a division by zero in the step
    // between vertices; the quad must come out as a plain one.
    quad.subdivisions = 0;
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.vertexCount, 4u);
    EXPECT_EQ(draws[0].call.triangleCount, 2u);
    EXPECT_EQ(draws[0].vertices[3].x, 9.5f);
}

TEST_F(SpriteBatches, SubdivisionsBeyondTheBuffersAreClamped)
{
    // Sixteen quads leave room for 64 vertices and 96 indices. Five cells a side would fit the
    // vertices with 36 but need 150 indices, so the indices set the limit.
    graphics->setSpriteCapacity(16); // at most 4 cells a side: 25 vertices, 96 indices
    sQuad quad = rectQuad(0, 0, 40, 40);
    quad.subdivisions = 1000;
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.vertexCount, 25u);
    EXPECT_EQ(draws[0].call.triangleCount, 32u);
    // Four cells over a width of 40 are 10 apart, less the half pixel: 9.5. The clamped quad still
    // covers its full area, just more coarsely.
    EXPECT_FLOAT_EQ(draws[0].vertices[1].x, 9.5f);
}

TEST_F(SpriteBatches, AFullBufferIsDrawnAndTheFrameGoesOn)
{
    graphics->setSpriteCapacity(4);
    const auto draws = frame(
        [&]
        {
            for (int i = 0; i < 10; ++i)
                graphics->drawQuad(rectQuad(float(i * 10), 0, 5, 5), texture_a.get(), 0, 0);
        });
    // Ten quads at four to a fill make draws of 4, 4 and 2 quads.
    ASSERT_EQ(draws.size(), 3u);
    std::vector<float> lefts;
    for (const auto& draw : draws)
    {
        EXPECT_EQ(draw.call.firstVertex, 0u) << "each fill starts the buffers over";
        EXPECT_EQ(draw.deadHandles, 0);
        // Indices have to start over together with the vertices; one still counted from an earlier
        // fill would point past this draw's vertices.
        for (std::uint16_t index : draw.indices)
            EXPECT_LT(index, draw.call.vertexCount);
        // Each quad has four vertices, so steps of 4 pick out its top left corner.
        for (std::size_t v = 0; v < draw.vertices.size(); v += 4)
            lefts.push_back(draw.vertices[v].x);
    }
    EXPECT_EQ(draws[0].call.triangleCount, 8u);
    EXPECT_EQ(draws[2].call.triangleCount, 4u);
    EXPECT_EQ(lefts,
              (std::vector<float>{-0.5f, 9.5f, 19.5f, 29.5f, 39.5f, 49.5f, 59.5f, 69.5f, 79.5f, 89.5f}))
        << "every quad arrives once, in order";
    EXPECT_EQ(graphics->batcher().fillCount(), 3u);
    // The batch list covers the whole frame: batches already drawn by an earlier fill stay in it.
    EXPECT_EQ(graphics->batcher().batches().size(), 3u);
}

TEST_F(SpriteBatches, SubdividedQuadsThatDoNotFitWhatIsLeftStartANewFill)
{
    graphics->setSpriteCapacity(9); // 36 vertices, 54 indices
    sQuad big = rectQuad(0, 0, 30, 30);
    big.subdivisions = 3; // 16 vertices, 54 indices: fills the indices alone
    const auto draws = frame(
        [&]
        {
            // Takes 6 of the 54 indices. The 48 left are too few for the big quad, though its 16
            // vertices would fit, so both buffers have to be checked for room.
            graphics->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0, 0);
            graphics->drawQuad(big, nullptr, 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u);
    // The small quad is drawn before the new fill begins, so the order on screen holds.
    EXPECT_EQ(draws[0].call.triangleCount, 2u);
    EXPECT_EQ(draws[1].call.triangleCount, 18u);
}

TEST_F(SpriteBatches, ChangingTheCapacityInAFrameDrawsWhatIsQueuedFirst)
{
    // Taken before the change, to show at the end that new buffers replace the old ones and do not
    // add to them.
    const std::size_t buffers = device->bufferCount();
    const auto draws = frame(
        [&]
        {
            graphics->drawQuad(rectQuad(0, 0, 5, 5), texture_a.get(), 0, 0);
            graphics->drawQuad(rectQuad(10, 0, 5, 5), texture_a.get(), 0, 0);
            // The two quads queued so far live in the old buffers and must be drawn before those
            // go; the third quad goes into the new ones. Otherwise all three would share one draw.
            graphics->setSpriteCapacity(8);
            graphics->drawQuad(rectQuad(20, 0, 5, 5), texture_a.get(), 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.triangleCount, 4u);
    EXPECT_EQ(draws[1].call.triangleCount, 2u);
    // The third quad is alone in the second draw: its left edge 20 becomes 19.5.
    EXPECT_EQ(draws[1].vertices[0].x, 19.5f);
    EXPECT_EQ(draws[0].deadHandles + draws[1].deadHandles, 0);
    EXPECT_EQ(device->bufferCount(), buffers) << "the old buffers are gone";
}

struct CapacityCase
{
    const char* name;
    unsigned asked;
    // The capacity in force after clamping: at least 1, at most 16383.
    unsigned kept;
};

class SpriteCapacity : public test::GraphicsTest, public ::testing::WithParamInterface<CapacityCase>
{
};

TEST_P(SpriteCapacity, IsClampedToWhatSixteenBitIndicesReach)
{
    // Set before start so that the clamp is tried on the value from the settings; the call at the
    // end tries the same number through the setter.
    settings.setUInt(L"graphics", L"reserve_sprite_count", GetParam().asked);
    start();
    EXPECT_EQ(graphics->getSpriteCapacity(), GetParam().kept);
    const auto* vertices = device->buffer(graphics->batcher().vertexBuffer());
    const auto* indices = device->buffer(graphics->batcher().indexBuffer());
    ASSERT_TRUE(vertices && indices);
    // A quad takes four vertices of 24 bytes (x, y, z, colour, u, v at 4 bytes each), which is 96,
    // and six 2-byte indices, which is 12.
    EXPECT_EQ(vertices->bytes.size(), GetParam().kept * 96u);
    EXPECT_EQ(indices->bytes.size(), GetParam().kept * 12u);

    graphics->setSpriteCapacity(GetParam().asked);
    EXPECT_EQ(graphics->getSpriteCapacity(), GetParam().kept);
}

// 16383 quads use 65532 vertices, numbered up to 65531. One quad more is already cut back, and
// zero is raised to 1 so that a quad always finds room after a fill.
INSTANTIATE_TEST_SUITE_P(Counts, SpriteCapacity,
                         ::testing::Values(CapacityCase{"default_sized", 1024, 1024},
                                           CapacityCase{"largest", 16383, 16383},
                                           CapacityCase{"one_too_many", 16384, 16383},
                                           CapacityCase{"far_too_many", 100000, 16383},
                                           CapacityCase{"zero", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteBatches, AFullLargestBufferStillIndexesEveryVertex)
{
    graphics->setSpriteCapacity(100000);
    const auto draws = frame(
        [&]
        {
            // One quad more than the clamped capacity, so that exactly one is left for a second
            // draw.
            for (unsigned i = 0; i < 16384; ++i)
                graphics->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.vertexCount, 16383u * 4);
    EXPECT_EQ(draws[0].indices.back(), 65531) << "16-bit indices do not wrap";
    EXPECT_EQ(draws[1].call.triangleCount, 2u);
}

TEST_F(SpriteBatches, DefaultCapacityWithoutSettings)
{
    EXPECT_EQ(graphics->getSpriteCapacity(), 1024u);
}

TEST_F(SpriteBatches, NothingIsQueuedOutsideAFrame)
{
    // Calls made before a frame are dropped, not held back: the empty frame further down would
    // otherwise draw them.
    graphics->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0, 0);
    graphics->drawQuadByName(rectQuad(0, 0, 10, 10), "", 0, 0);
    graphics->endFrame(); // without a begun frame: nothing
    EXPECT_TRUE(device->draws().empty());
    const auto draws = frame([] {});
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(graphics->batcher().batches().empty());
}

TEST_F(SpriteBatches, AnEmptyTextureNameDrawsUntextured)
{
    const auto draws = frame([&] { graphics->drawQuadByName(rectQuad(0, 0, 10, 10), "", Flag::kLinear, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.texture, 0u);
    // The flags still set the filter even though there is no texture to sample.
    EXPECT_EQ(draws[0].call.state.minFilter, platform::gpu::Filter::Linear);
}

TEST_F(SpriteBatches, ModelsAndParticlesKeepTheirPlaceBetweenQuads)
{
    // Made-up addresses that serve as identities: the test compares them and never looks behind
    // them.
    auto* model = reinterpret_cast<Engine::sMeshDrawRecord*>(0x10);
    auto* effect = reinterpret_cast<Engine::sPyroDrawRecord*>(0x20);
    const auto draws = frame(
        [&]
        {
            graphics->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0, 0);
            graphics->drawModel(model, 0, 0);
            graphics->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0, 0);
            graphics->drawParticles(effect);
            graphics->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0, 0);
        });
    ASSERT_EQ(draws.size(), 3u) << "the quads around a model or an effect are never merged";
    ASSERT_EQ(graphics->records.size(), 2u);
    // draws_before counts the quad draws already made, so 1 and then 2 place the model after the
    // first quad and the effect after the second.
    EXPECT_EQ(graphics->records[0].kind, "model");
    EXPECT_EQ(graphics->records[0].draws_before, 1u);
    EXPECT_EQ(graphics->records[1].kind, "particles");
    EXPECT_EQ(graphics->records[1].draws_before, 2u);
    // The three quads share one fill: models and particles take no sprite vertices, so the quads
    // start at 0, 4 and 8.
    EXPECT_EQ(draws[1].call.firstVertex, 4u);
    EXPECT_EQ(draws[2].call.firstVertex, 8u);

    const auto& batches = graphics->batcher().batches();
    // Quad, model, quad, effect, quad: the model is batch 1 and the effect batch 3.
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[1].model, model);
    EXPECT_EQ(batches[3].particles, effect);
}

TEST_F(SpriteBatches, AModelThatWritesTheMaskGetsItsMaskPassFirst)
{
    auto* model = reinterpret_cast<Engine::sMeshDrawRecord*>(0x10);
    // The model both writes the mask and is drawn through it, so the pass that writes ones must
    // come before the pass that tests for them.
    frame([&] { graphics->drawModel(model, Flag::kMaskWriter | Flag::kMasked, 0); });
    ASSERT_EQ(graphics->records.size(), 2u);
    EXPECT_EQ(graphics->records[0].kind, "model-mask");
    EXPECT_EQ(graphics->records[0].state.stencil, StencilMode::WriteOne);
    EXPECT_EQ(graphics->records[1].state.stencil, StencilMode::EqualOne);
}

// After an opaque batch (alpha test off), the mask pass of the next batch must still test alpha, or the
// whole quad, transparent parts included, would become mask.
TEST_F(SpriteBatches, TheMaskPassTestsAlphaAfterAnOpaqueBatch)
{
    const auto draws = frame(
        [&]
        {
            // Turns the alpha test off; without this quad the mask pass could pass by keeping a
            // test left on earlier.
            graphics->drawQuad(rectQuad(0, 0, 800, 600), nullptr, Flag::kOpaque, 0);
            graphics->drawQuad(rectQuad(0, 0, 100, 100), texture_a.get(), Flag::kMaskWriter, 0);
            graphics->drawQuad(rectQuad(0, 0, 800, 600), texture_b.get(), Flag::kMasked, 0);
        });
    // Three quads, four draws: the mask writer is drawn once into the mask and once into the
    // picture.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_FALSE(draws[0].call.state.alphaTest);
    const auto& mask = draws[1].call.state;
    EXPECT_EQ(mask.stencil, StencilMode::WriteOne);
    EXPECT_TRUE(mask.alphaTest);
    EXPECT_EQ(mask.alphaRef, 136);
    EXPECT_TRUE(mask.blend);
    // Zero times the source plus one times what is there leaves the colours as they were, so this
    // pass changes just the mask.
    EXPECT_EQ(mask.srcBlend, BlendFactor::Zero);
    EXPECT_EQ(mask.dstBlend, BlendFactor::One);
    EXPECT_EQ(draws[1].call.firstIndex, draws[2].call.firstIndex) << "both passes draw the same quads";
    EXPECT_EQ(draws[2].call.state.stencil, StencilMode::Off);
    // The mask pass's reference of 136 must not carry over to the visible pass of the same quad.
    EXPECT_EQ(draws[2].call.state.alphaRef, 0);
    EXPECT_EQ(draws[3].call.state.stencil, StencilMode::EqualOne);
}

TEST_F(SpriteBatches, ShaderBatchesGetTheTransposedViewProjectionAndTheirConstants)
{
    std::string error;
    const platform::gpu::ProgramId program = device->createProgram("void main() {}", error);
    // Created with a plain new and deleted by the test at the end; the quad below borrows it
    // without taking a reference.
    auto* shader = new FakeShader(program);
    const float extra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two registers of four floats, starting at register 10.
    const std::vector<Engine::sShaderConstant> constants{{10, extra, 2}};
    sQuad quad = rectQuad(0, 0, 10, 10);
    quad.shader = shader;
    quad.constants = &constants;
    const auto draws = frame(
        [&]
        {
            graphics->drawQuad(quad, nullptr, 0, 0);
            // Same look but no shader, so it needs a batch of its own, and program 0 shows that
            // the shader does not linger.
            graphics->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.program, program);
    EXPECT_EQ(draws[1].call.program, 0u);
    // All 96 registers of four floats are recorded, so register r starts at float 4r.
    ASSERT_EQ(draws[0].constants.size(), 96u * 4);
    // Window 800 x 600: the projection's x row is (2/800, 0, 0, -1) once transposed into register 0.
    EXPECT_FLOAT_EQ(draws[0].constants[0], 2.0f / 800.0f);
    EXPECT_FLOAT_EQ(draws[0].constants[3], -1.0f);
    // The y scale is negative because window y runs downwards: y = 0 maps to 1 and y = 600 maps to
    // -1.
    EXPECT_FLOAT_EQ(draws[0].constants[5], -2.0f / 600.0f);
    EXPECT_FLOAT_EQ(draws[0].constants[7], 1.0f);
    // Register 10 starts at float 40, and two registers end before float 48.
    EXPECT_EQ(std::vector<float>(draws[0].constants.begin() + 40, draws[0].constants.begin() + 48),
              std::vector<float>(extra, extra + 8));

    // Stands for the reference a quad would own, since releaseTexture gives back the quad's shader
    // reference too. Without it the release would take the test's own reference.
    shader->addRef();
    quad.releaseTexture();
    EXPECT_EQ(quad.shader, nullptr);
    EXPECT_EQ(shader->getRefCount(), 1) << "the quad gave its reference back";
    delete shader;
}

TEST_F(SpriteBatches, WireframeDrawsEveryBatchUntexturedInLines)
{
    graphics->setWireframe(true);
    const auto draws = frame([&] { graphics->drawQuad(rectQuad(0, 0, 10, 10), texture_a.get(), 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.texture, 0u);
    EXPECT_TRUE(draws[0].call.state.wireframe);
}

class FrameClear : public test::GraphicsTest
{
protected:
    // Reduces the recorded events to their kinds, so that a frame can be compared as a plain
    // sequence.
    std::vector<platform::gpu::RecordingDevice::EventKind> kinds()
    {
        std::vector<platform::gpu::RecordingDevice::EventKind> out;
        for (const auto& event : device->events())
            out.push_back(event.kind);
        return out;
    }
};

TEST_F(FrameClear, ClearsOnceWithTheBackColourBeforeTheFirstDraw)
{
    using Kind = platform::gpu::RecordingDevice::EventKind;
    constants.set(L"graphics", L"back_color", L"FF336699");
    start();
    // Room for a single quad forces a fill between the two, which is where a second clear would
    // wipe out the first quad.
    graphics->setSpriteCapacity(1);
    frame(
        [&]
        {
            graphics->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0, 0);
            graphics->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0, 0);
        });
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::BeginFrame, Kind::Clear, Kind::Draw, Kind::Draw,
                                          Kind::EndFrame, Kind::Present}));
    EXPECT_EQ(device->lastClearColor(), 0xFF336699u);

    // Nothing is queued, yet the frame must still clear and present, or the previous picture would
    // stay on screen.
    frame([] {});
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::BeginFrame, Kind::Clear, Kind::EndFrame, Kind::Present}))
        << "the frame drawn is shown at once by its endFrame";
}

TEST_F(FrameClear, TriangleCountingClearsToOpaqueBlack)
{
    constants.set(L"graphics", L"back_color", L"FF336699");
    // Counting triangles overrides the back colour set just above, which must not show in the
    // clear.
    constants.set(L"graphics", L"show_triangles", L"1");
    start();
    frame([] {});
    EXPECT_EQ(device->lastClearColor(), 0xFF000000u);
}

} // namespace
