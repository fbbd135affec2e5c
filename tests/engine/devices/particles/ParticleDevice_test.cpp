/*
 * Exercises the particle adaptor against a recording GPU device, so index contents, blend state,
 * draws and resource lifetimes can be checked from what the device stored. The fixture resets the
 * device first and then builds an adaptor for 64 quads, whose constructor creates the shared quad
 * index buffer. Vertex buffers and textures come from the adaptor, and draws are read back from
 * the device's record. Two device subclasses refuse buffers, to show what a failed index buffer
 * does to the adaptor and to the whole renderer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/particles/cParticleDevice.h"
#include "engine/devices/particles/cParticleException.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"

namespace
{

using Engine::cParticleDevice;
using platform::gpu::BlendFactor;
namespace Format = Engine::ParticleVertexFormat;

// Position, colour and one texture coordinate set: the layout the adaptor accepts, at 24 bytes a
// vertex.
constexpr unsigned kSpriteFormat = Format::kPosition | Format::kDiffuse | Format::kTex1;

// A recording device that cannot make buffers.
class NoBuffers : public platform::gpu::RecordingDevice
{
public:
    platform::gpu::BufferId createBuffer(platform::gpu::BufferKind, std::size_t,
                                         platform::gpu::BufferUsage) override
    {
        // Id 0 stands for failure here, and the adaptor's constructor turns it into an exception.
        return 0;
    }
};

class ParticleDevice : public ::testing::Test
{
protected:
    // The reset has to succeed before the adaptor is made, because the adaptor's constructor
    // already asks the device for a buffer.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(device.reset({}, error));
        adaptor = std::make_unique<cParticleDevice>(device, 64);
    }

    std::vector<std::uint16_t> indices()
    {
        const auto* buffer = device.buffer(adaptor->getIndexBuffer());
        // Two bytes per index. A missing buffer gives an empty vector, so the size checks in the
        // tests fail instead of a null pointer being read.
        std::vector<std::uint16_t> out(buffer ? buffer->bytes.size() / 2 : 0);
        if (buffer)
            std::memcpy(out.data(), buffer->bytes.data(), buffer->bytes.size());
        return out;
    }

    // A vertex buffer of quads quads whose vertices carry their own number in x.
    std::unique_ptr<Engine::iParticleVertexBuffer> numberedQuads(unsigned quads)
    {
        std::unique_ptr<Engine::iParticleVertexBuffer> buffer;
        EXPECT_EQ(adaptor->createVertexBuffer(buffer, quads * 4, 24, kSpriteFormat), 0);
        std::vector<platform::gpu::SpriteVertex> vertices(quads * 4);
        for (unsigned i = 0; i < vertices.size(); ++i)
            vertices[i].x = float(i);
        EXPECT_EQ(buffer->setData(vertices.data(), 0, unsigned(vertices.size() * 24)), 0);
        return buffer;
    }

    // Declared before the adaptor, and so destroyed after it: the adaptor keeps using the device
    // until it is gone.
    platform::gpu::RecordingDevice device;
    std::unique_ptr<cParticleDevice> adaptor;
};

TEST_F(ParticleDevice, QuadIndicesMakeTwoTrianglesOfEachQuad)
{
    // 64 quads of six indices make 384. Quad q uses vertices 4q to 4q + 3, so the second quad
    // repeats the first one's pattern with 4 added.
    const auto all = indices();
    ASSERT_EQ(all.size(), 64u * 6);
    EXPECT_EQ(std::vector<std::uint16_t>(all.begin(), all.begin() + 12),
              (std::vector<std::uint16_t>{0, 2, 3, 0, 1, 2, 4, 6, 7, 4, 5, 6}));
}

TEST_F(ParticleDevice, QuadCountIsCappedToWhatSixteenBitIndicesHold)
{
    // Destroying the old adaptor first matters: plain assignment would build the new one while the
    // old one still held its index buffer.
    adaptor.reset();
    adaptor = std::make_unique<cParticleDevice>(device, 100000);
    EXPECT_EQ(adaptor->getQuadCapacity(), 16383u);
    const auto all = indices();
    ASSERT_EQ(all.size(), 16383u * 6);
    // The last quad is number 16382, so its vertices start at 16382 * 4 = 65528. Its six indices
    // end in base + 2, and the fourth from the end is base + 3, the highest index in use.
    EXPECT_EQ(all.back(), 65530) << "the last quad's vertices 65528 .. 65531";
    EXPECT_EQ(all[all.size() - 4], 65531);

    adaptor.reset();
    adaptor = std::make_unique<cParticleDevice>(device, 0);
    // A request for zero quads is raised to one, so the index buffer is not empty.
    EXPECT_EQ(adaptor->getQuadCapacity(), 1u);
}

TEST(ParticleDeviceFailure, NoQuadIndexBufferThrows)
{
    NoBuffers device;
    // A hand-written catch, since both the message and the code of the exception are compared.
    try
    {
        cParticleDevice adaptor(device, 16);
        ADD_FAILURE() << "made without an index buffer";
    }
    catch (const Engine::cParticleException& failure)
    {
        EXPECT_STREQ(failure.what(), "Can't create quad index buffer");
        EXPECT_EQ(failure.getCode(), cParticleDevice::kFailed);
    }
}

TEST_F(ParticleDevice, TexturesKeepTheBitmapsColours)
{
    // Two pixels of four bytes. All eight values differ, so swapped channels or pixels would show
    // in the comparison.
    const std::uint8_t pixels[] = {10, 20, 30, 255, 1, 2, 3, 4};
    std::unique_ptr<Engine::iParticleTexture> texture;
    ASSERT_EQ(adaptor->createTexture(texture, {pixels, 2, 1}), 0);
    ASSERT_EQ(device.textureCount(), 1u);
    // The only texture of the device.
    std::vector<std::uint8_t> rgba;
    bool found = false;
    // The texture's id is not at hand here, so low ids are probed until one exists and can be read
    // back.
    for (platform::gpu::TextureId id = 1; id < 100 && !found; ++id)
        if (device.texture(id))
            found = device.readTexture(id, rgba);
    ASSERT_TRUE(found);
    EXPECT_EQ(rgba, std::vector<std::uint8_t>(pixels, pixels + 8)) << "red, green, blue, alpha as given";

    std::unique_ptr<Engine::iParticleTexture> none;
    // A null pixel pointer and a zero width are both refused with a nonzero result, and the output
    // pointer stays null.
    EXPECT_NE(adaptor->createTexture(none, {nullptr, 2, 1}), 0);
    EXPECT_NE(adaptor->createTexture(none, {pixels, 0, 1}), 0);
    EXPECT_EQ(none, nullptr);
}

struct ParticleBlendCase
{
    int code;
    BlendFactor factor;
};

// Inherits the fixture, so every blend code starts with a fresh device and adaptor.
class ParticleBlendCodes : public ParticleDevice, public ::testing::WithParamInterface<ParticleBlendCase>
{
};

TEST_P(ParticleBlendCodes, MapToTheDevicesFactors)
{
    const ParticleBlendCase& c = GetParam();
    EXPECT_EQ(adaptor->setBlend(c.code, 1), 0);
    EXPECT_EQ(adaptor->getState().srcBlend, c.factor);
    EXPECT_EQ(adaptor->getState().dstBlend, BlendFactor::One);
    // The code now goes in as the destination factor. The first call left One there, so except for
    // code 1 the destination must really change.
    EXPECT_EQ(adaptor->setBlend(0, c.code), 0);
    EXPECT_EQ(adaptor->getState().dstBlend, c.factor);
}

// Codes 4 and 8 both give SrcAlpha; the other codes each have a factor of their own.
INSTANTIATE_TEST_SUITE_P(
    Codes, ParticleBlendCodes,
    ::testing::Values(ParticleBlendCase{0, BlendFactor::Zero}, ParticleBlendCase{1, BlendFactor::One},
                      ParticleBlendCase{2, BlendFactor::DestColor}, ParticleBlendCase{3, BlendFactor::InvDestColor},
                      ParticleBlendCase{4, BlendFactor::SrcAlpha}, ParticleBlendCase{5, BlendFactor::InvSrcAlpha},
                      ParticleBlendCase{6, BlendFactor::DestAlpha}, ParticleBlendCase{7, BlendFactor::InvDestAlpha},
                      ParticleBlendCase{8, BlendFactor::SrcAlpha}));

TEST_F(ParticleDevice, UnknownBlendCodesAndRenderStatesChangeNothing)
{
    adaptor->beginBatch({});
    // Taken inside the batch, so it serves twice: unknown codes must leave it untouched, and
    // endBatch must return to it after blending was switched off.
    const platform::gpu::DrawState before = adaptor->getState();
    // An unknown code on either side still returns 0, the success value, so a caller cannot detect
    // it from the result.
    EXPECT_EQ(adaptor->setBlend(9, 1), 0);
    EXPECT_EQ(adaptor->setBlend(1, -1), 0);
    EXPECT_EQ(adaptor->setRenderState(5, 0), 0);
    EXPECT_EQ(adaptor->getState(), before);
    EXPECT_EQ(adaptor->setRenderState(Engine::ParticleRenderState::kAlphaBlend, 0), 0);
    EXPECT_FALSE(adaptor->getState().blend);
    adaptor->endBatch();
    EXPECT_EQ(adaptor->getState(), before) << "a batch's changes end with it";
}

TEST_F(ParticleDevice, OnlyTheSpriteVertexLayoutIsMade)
{
    std::unique_ptr<Engine::iParticleVertexBuffer> buffer;
    EXPECT_NE(
        adaptor->createVertexBuffer(buffer, 4, 28, Format::kTransformed | Format::kDiffuse | Format::kTex1),
        0);
    EXPECT_NE(adaptor->createVertexBuffer(buffer, 4, 24, kSpriteFormat | Format::kTex2), 0);
    EXPECT_NE(adaptor->createVertexBuffer(buffer, 0, 24, kSpriteFormat), 0);
    // 280000 vertices, far more than the 65532 that the largest quad index buffer can address.
    EXPECT_NE(adaptor->createVertexBuffer(buffer, 70000 * 4, 24, kSpriteFormat), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(adaptor->createVertexBuffer(buffer, 8, 24, kSpriteFormat), 0);
    ASSERT_NE(buffer, nullptr);
    const char bytes[24] = {};
    // Offset 182 plus 24 bytes ends at 206, beyond the 192 bytes of the eight vertices, although
    // the start lies inside.
    EXPECT_NE(buffer->setData(bytes, 8 * 24 - 10, 24), 0) << "past the end";
}

TEST_F(ParticleDevice, RenderQuadsDrawsTheQuadsAskedForAndNoMore)
{
    auto buffer = numberedQuads(4);
    adaptor->beginBatch({});
    EXPECT_EQ(adaptor->renderQuads(*buffer, 1, 0), 0);
    EXPECT_TRUE(device.draws().empty()) << "no quads, no draw";

    // Arguments are the first quad and the count. Quads 1 and 2 give four triangles, with indices
    // 4 to 11 counted from the buffer's start, while the recorded vertices begin at vertex 4.
    ASSERT_EQ(adaptor->renderQuads(*buffer, 1, 2), 0);
    ASSERT_EQ(device.draws().size(), 1u);
    const auto& draw = device.draws()[0];
    EXPECT_EQ(draw.call.triangleCount, 4u);
    EXPECT_EQ(draw.deadHandles, 0);
    EXPECT_EQ(draw.indices, (std::vector<std::uint16_t>{4, 6, 7, 4, 5, 6, 8, 10, 11, 8, 9, 10}));
    ASSERT_EQ(draw.vertices.size(), 8u);
    EXPECT_EQ(draw.vertices[0].x, 4.0f);

    // Past the buffer's end only what it holds is drawn; starting past it draws nothing.
    ASSERT_EQ(adaptor->renderQuads(*buffer, 3, 50), 0);
    // Of the 50 quads asked for from quad 3 on, the four-quad buffer holds one, hence two
    // triangles.
    EXPECT_EQ(device.draws().back().call.triangleCount, 2u);
    EXPECT_NE(adaptor->renderQuads(*buffer, 4, 1), 0);
    // The total is 4 + 2; the empty and the refused call add nothing.
    EXPECT_EQ(adaptor->takeTriangles(), 6u);
}

TEST_F(ParticleDevice, ObjectsComeBackWithTheirContentAfterALostDevice)
{
    auto buffer = numberedQuads(2);
    const std::uint8_t pixels[] = {9, 8, 7, 6};
    std::unique_ptr<Engine::iParticleTexture> texture;
    ASSERT_EQ(adaptor->createTexture(texture, {pixels, 1, 1}), 0);
    const auto before = indices();

    // Everything was created before the loss and the test uploads nothing afterwards, so the
    // device's reset alone must bring back indices, vertices and texels.
    device.injectLoss();
    std::string error;
    ASSERT_TRUE(device.reset({}, error));
    EXPECT_EQ(indices(), before);
    adaptor->beginBatch({});
    adaptor->setTexture(0, texture.get());
    ASSERT_EQ(adaptor->renderQuads(*buffer, 0, 2), 0);
    const auto& draw = device.draws().back();
    EXPECT_EQ(draw.deadHandles, 0);
    ASSERT_EQ(draw.vertices.size(), 8u);
    EXPECT_EQ(draw.vertices[7].x, 7.0f);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device.readTexture(draw.call.texture, rgba));
    EXPECT_EQ(rgba, std::vector<std::uint8_t>(pixels, pixels + 4));
}

TEST_F(ParticleDevice, ObjectsMayOutliveTheAdaptor)
{
    auto buffer = numberedQuads(1);
    std::unique_ptr<Engine::iParticleTexture> texture;
    const std::uint8_t pixel[] = {1, 1, 1, 1};
    ASSERT_EQ(adaptor->createTexture(texture, {pixel, 1, 1}), 0);
    // One vertex buffer and one texture were made here; the third object is the adaptor's quad
    // index buffer.
    EXPECT_EQ(adaptor->getObjectCount(), 3u);
    adaptor.reset();
    EXPECT_EQ(device.bufferCount(), 0u) << "the adaptor frees what is left when it goes";
    EXPECT_EQ(device.textureCount(), 0u);
    const char bytes[24] = {};
    // The wrapper still exists but its buffer is gone, so writing reports failure. Destroying both
    // wrappers afterwards must work without the adaptor.
    EXPECT_NE(buffer->setData(bytes, 0, 24), 0);
    buffer.reset();
    texture.reset();
}

} // namespace

namespace
{

// A device that cannot make an index buffer as large as the particle library's.
class NoLargeIndexBuffers : public platform::gpu::RecordingDevice
{
public:
    platform::gpu::BufferId createBuffer(platform::gpu::BufferKind kind, std::size_t bytes,
                                         platform::gpu::BufferUsage usage) override
    {
        // Twelve bytes per quad: six indices of two bytes. Smaller index buffers and other kinds
        // of buffer are still made, so the rest of the renderer can work.
        if (kind == platform::gpu::BufferKind::Index && bytes >= cParticleDevice::kMaxQuads * 12)
            return 0;
        return RecordingDevice::createBuffer(kind, bytes, usage);
    }
};

class ParticlesOff : public test::GraphicsTest
{
};

TEST_F(ParticlesOff, WithoutTheQuadIndexBufferTheRendererRunsWithoutParticleEffects)
{
    graphics = std::make_unique<test::RecordingGraphics>(params, std::make_unique<NoLargeIndexBuffers>());
    // The renderer was just replaced, so the fixture's pointer must be aimed at the new device.
    // The reference cast throws if the device is of another type.
    device = &dynamic_cast<platform::gpu::RecordingDevice&>(graphics->getDevice());
    EXPECT_EQ(graphics->getParticleLibrary(), nullptr);
    EXPECT_EQ(graphics->getParticleDevice(), nullptr);
    const auto draws = frame([&] { graphics->drawQuad(test::rectQuad(0, 0, 10, 10), nullptr, 0, 0); });
    EXPECT_EQ(draws.size(), 1u);
}

} // namespace
