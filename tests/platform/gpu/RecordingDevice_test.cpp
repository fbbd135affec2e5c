/*
 * Drives a RecordingDevice through losses and resets, buffer and texture work, clears, mesh draws
 * and whole frames, then asks what it logged or still holds. The shared fixture resets the device
 * before a test body runs, so the tests start from a ready device with the default back buffer.
 * Owners registered with the device write their release and restore calls into a list local to the
 * test, which shows the order of calls within a reset. The later tests read the draw and event
 * logs, where a draw carries its lights, material and bones with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpu/RecordingDevice.h"

namespace
{

using platform::gpu::BackBufferDesc;
using platform::gpu::BufferKind;
using platform::gpu::BufferUsage;
using platform::gpu::DeviceState;
using platform::gpu::RecordingDevice;

// Logs its calls into a shared list; may remove another owner while it is released.
class Owner : public platform::gpu::Volatile
{
public:
    // The log is kept by reference, so several owners append to one list and their order relative
    // to each other shows. The list has to outlive them.
    Owner(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void releaseDeviceObjects() override
    {
        m_log.push_back("release " + m_name);
        // Runs while the device is still going through its owners, so the removal changes the
        // registrations in the middle of that walk. With either pointer null the owner only logs.
        if (device && victim)
            device->removeVolatile(victim);
    }
    void restoreDeviceObjects() override { m_log.push_back("restore " + m_name); }

    platform::gpu::Device* device = nullptr;
    Owner* victim = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class RecordingDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no test runs on a device that
        // was not reset.
        ASSERT_TRUE(device.reset(BackBufferDesc{}, error));
    }
    RecordingDevice device;
};

TEST_F(RecordingDeviceTest, ALossTakesEveryObjectAndOwnersMakeTheirsAgainInOrder)
{
    std::vector<std::string> log;
    Owner first("first", log), second("second", log);
    device.addVolatile(&first);
    device.addVolatile(&second);
    device.addVolatile(&first); // once only
    const auto texture = device.createTexture(1, 1, nullptr);
    device.createBuffer(BufferKind::Vertex, 24, BufferUsage::Static);

    // With these arguments one state query answers Lost before NeedsReset, and one reset fails
    // before the next succeeds.
    device.injectLoss(1, 1);
    EXPECT_FALSE(device.present());
    // Asking for the state moves the loss along: the same call on the next line gives another
    // answer with nothing in between, so the order and number of these queries matter.
    EXPECT_EQ(device.state(), DeviceState::Lost);
    EXPECT_EQ(device.state(), DeviceState::NeedsReset);
    std::string error;
    EXPECT_FALSE(device.reset(BackBufferDesc{}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.empty()) << "nothing happens before a reset succeeds";
    EXPECT_TRUE(device.reset(BackBufferDesc{}, error));

    // Both releases come before the first restore, and each pass follows the order of
    // registration. The second registration of the first owner adds no calls.
    EXPECT_EQ(log, (std::vector<std::string>{"release first", "release second", "restore first",
                                             "restore second"}));
    EXPECT_EQ(device.texture(texture), nullptr);
    EXPECT_EQ(device.bufferCount(), 0u);
    EXPECT_EQ(device.state(), DeviceState::Ready);
    EXPECT_TRUE(device.present());
    EXPECT_NE(device.createTexture(1, 1, nullptr), texture) << "handles are never reused";
}

TEST_F(RecordingDeviceTest, AnOwnerRemovedDuringTheReleaseIsNotCalledAgain)
{
    std::vector<std::string> log;
    Owner first("first", log), second("second", log);
    // The first owner is registered earlier, so its release removes the second before the second's
    // turn comes; the second then gets neither a release nor a restore.
    first.device = &device;
    first.victim = &second;
    device.addVolatile(&first);
    device.addVolatile(&second);
    device.injectLoss();
    std::string error;
    ASSERT_TRUE(device.reset(BackBufferDesc{}, error));
    EXPECT_EQ(log, (std::vector<std::string>{"release first", "restore first"}));
}

TEST_F(RecordingDeviceTest, AResetWithoutALossKeepsEverything)
{
    std::vector<std::string> log;
    Owner owner("owner", log);
    device.addVolatile(&owner);
    const auto texture = device.createTexture(2, 2, nullptr);
    std::string error;
    // The size and mode change without a loss before it, so the owners are not called and the
    // texture's handle stays good.
    ASSERT_TRUE(device.reset(BackBufferDesc{1280, 1024, true}, error));
    EXPECT_TRUE(log.empty());
    EXPECT_NE(device.texture(texture), nullptr);
    EXPECT_EQ(device.backBuffer(), (BackBufferDesc{1280, 1024, true}));
    device.removeVolatile(&owner);
}

TEST_F(RecordingDeviceTest, DrawsFromAMappedOrMissingBufferAreCountedAsBroken)
{
    // 96 bytes are 4 vertices of 24 bytes, and 12 bytes are 6 indices of 2 bytes, enough for the 2
    // triangles drawn below.
    const auto vertices = device.createBuffer(BufferKind::Vertex, 96, BufferUsage::Dynamic);
    const auto indices = device.createBuffer(BufferKind::Index, 12, BufferUsage::Dynamic);
    platform::gpu::DrawCall call;
    call.vertices = vertices;
    call.indices = indices;
    call.vertexCount = 4;
    call.triangleCount = 2;
    // Only the vertex buffer is mapped, so the first draw counts one dead handle, not two.
    ASSERT_NE(device.mapBuffer(vertices, true), nullptr);
    device.draw(call);
    device.unmapBuffer(vertices);
    device.draw(call);
    // No texture was made in this test, so 999 names nothing, while both buffers are good again:
    // one dead handle. The broken draws are logged all the same.
    call.texture = 999;
    device.draw(call);
    ASSERT_EQ(device.draws().size(), 3u);
    EXPECT_EQ(device.draws()[0].deadHandles, 1);
    EXPECT_EQ(device.draws()[1].deadHandles, 0);
    EXPECT_EQ(device.draws()[2].deadHandles, 1);
    EXPECT_EQ(device.draws()[1].vertices.size(), 4u);
    EXPECT_EQ(device.draws()[1].indices.size(), 6u);
}

TEST_F(RecordingDeviceTest, TexturesKeepTheirPixelsAndTakeRectangles)
{
    const std::vector<std::uint8_t> pixels(2 * 2 * 4, 7);
    const auto texture = device.createTexture(2, 2, pixels.data());
    const std::uint8_t patch[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    // The last argument is the bytes from one row to the next. A rectangle one pixel wide takes 4
    // of the 8, so the zeros are left out.
    device.updateTexture(texture, 1, 1, 1, 1, patch, 8);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(device.readTexture(texture, back));
    // Pixel (1, 1) of a texture 2 wide starts at byte (1 * 2 + 1) * 4 = 12.
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 12, back.end()),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(back[0], 7);
    device.updateTexture(texture, 1, 1, 2, 2, patch, 8); // outside: ignored
    EXPECT_EQ(device.createTexture(0, 4, nullptr), 0u);
}

// A texture is opaque while every pixel it was given has alpha 255: a see-through rectangle written
// into it ends that, and only an opaque rectangle over the whole of it brings it back.
TEST_F(RecordingDeviceTest, ATextureIsOpaqueWhileEveryPixelItWasGivenIs)
{
    const std::vector<std::uint8_t> opaque(4 * 4 * 4, 255);
    std::vector<std::uint8_t> see_through = opaque;
    // Byte 23 is the alpha of pixel 5, which is column 1, row 1 in a texture 4 wide.
    see_through[4 * 5 + 3] = 254; // one pixel, second row
    const auto texture = device.createTexture(4, 4, opaque.data());
    EXPECT_TRUE(device.isTextureOpaque(texture));
    EXPECT_FALSE(device.isTextureOpaque(device.createTexture(4, 4, see_through.data())));
    EXPECT_FALSE(device.isTextureOpaque(device.createTexture(4, 4, nullptr))) << "made without pixels";
    EXPECT_FALSE(device.isTextureOpaque(texture + 100)) << "unknown";

    device.updateTexture(texture, 1, 1, 2, 2, opaque.data(), 16);
    EXPECT_TRUE(device.isTextureOpaque(texture)) << "opaque pixels over an opaque texture";
    // Rows are 16 bytes apart in the source, so the rectangle's second row starts at byte 16 and
    // its second pixel has its alpha at 16 + 4 + 3 = 23, the one set to 254.
    device.updateTexture(texture, 0, 0, 2, 2, see_through.data(), 16);
    EXPECT_FALSE(device.isTextureOpaque(texture)) << "the pixel of alpha 254 was written";
    // This covers the see-through pixel at (1, 1), so all alphas are 255 by now, yet the answer
    // stays false: a partial write does not bring opacity back.
    device.updateTexture(texture, 0, 0, 3, 3, opaque.data(), 16);
    EXPECT_FALSE(device.isTextureOpaque(texture)) << "the rest may still be see-through";
    device.updateTexture(texture, 0, 0, 4, 4, opaque.data(), 16);
    EXPECT_TRUE(device.isTextureOpaque(texture)) << "every pixel written again, opaque";
}

TEST_F(RecordingDeviceTest, ClearsLogWhatTheyCleared)
{
    device.clear(0xFF000000, 0.0f, 0);
    device.clearColor(0xFF112233);
    device.clearDepthStencil(0.0f, 0);
    // A clear event's index holds flags for what was cleared, not a position in a list; a full
    // clear has both flags set.
    std::vector<std::size_t> cleared;
    for (const auto& event : device.events())
        if (event.kind == RecordingDevice::EventKind::Clear)
            cleared.push_back(event.index);
    EXPECT_EQ(cleared, (std::vector<std::size_t>{RecordingDevice::kClearedColor | RecordingDevice::kClearedDepthStencil,
                                                 RecordingDevice::kClearedColor,
                                                 RecordingDevice::kClearedDepthStencil}));
    EXPECT_EQ(device.lastClearColor(), 0xFF112233u) << "the depth and stencil clear keeps the colour";
}

TEST_F(RecordingDeviceTest, ReadPixelsAnswersTheClearColourInsideTheBackBuffer)
{
    device.clear(0x80112233, 0.0f, 0);
    std::vector<std::uint8_t> rgba;
    // The default back buffer is 800 by 600, so this is its last pixel, and a width of 2 would run
    // past column 799. The clear colour has alpha in its top byte, while the pixels come back as
    // red, green, blue, alpha: 0x80112233 gives 11 22 33 80.
    ASSERT_TRUE(device.readPixels(799, 599, 1, 1, rgba));
    EXPECT_EQ(rgba, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x80}));
    EXPECT_FALSE(device.readPixels(799, 599, 2, 1, rgba));
}

} // namespace

namespace
{

TEST_F(RecordingDeviceTest, MeshDrawsLogTheirLightsMaterialAndBones)
{
    using platform::gpu::DrawCall;
    using platform::gpu::Light;
    using platform::gpu::Mat4;
    using platform::gpu::VertexLayout;
    const platform::gpu::BufferId vertices = device.createBuffer(BufferKind::Vertex, 48 * 3, BufferUsage::Static);
    const platform::gpu::BufferId indices = device.createBuffer(BufferKind::Index, 6, BufferUsage::Static);
    Light red;
    red.diffuse[0] = 1.0f;
    device.setLight(0, red);
    device.setLight(2, Light{});
    device.enableLight(0, true);
    device.enableLight(2, true);
    // Light 2 was set and enabled before this, so the single light in the first draw shows that
    // disabling takes it out.
    device.enableLight(2, false);
    device.enableLight(platform::gpu::kMaxLights, true); // beyond what the device lights: ignored
    device.setAmbient(0xFF102030);
    platform::gpu::Material material;
    material.power = 3.0f;
    device.setMaterial(material);
    Mat4 moved;
    moved.m[12] = 5.0f;
    const Mat4 palette[2] = {Mat4{}, moved};
    device.setBoneMatrices(0, palette, 2);
    // The last slot takes the plain matrix and the moved one falls off the end, so the last bone
    // below equals a default matrix.
    device.setBoneMatrices(platform::gpu::kMaxBones - 1, palette, 2); // cut at the palette's end

    DrawCall call;
    call.vertices = vertices;
    call.indices = indices;
    call.layout = VertexLayout::Skinned;
    call.stride = 48;
    call.vertexCount = 3;
    call.triangleCount = 1;
    call.state.lighting = true;
    call.state.vertexBlend = true;
    device.draw(call);
    call.state.vertexBlend = false;
    device.draw(call);
    // Lighting is still on in the call's state; the sprite layout alone keeps the lights out of
    // this draw.
    call.layout = VertexLayout::Sprite;
    call.stride = 24;
    device.draw(call);

    const auto& draws = device.draws();
    ASSERT_EQ(draws.size(), 3u);
    ASSERT_EQ(draws[0].lights.size(), 1u);
    EXPECT_EQ(draws[0].lights.at(0), red);
    EXPECT_EQ(draws[0].ambient, 0xFF102030u);
    EXPECT_EQ(draws[0].material.power, 3.0f);
    // The whole palette is logged, not just the two matrices set at its start.
    ASSERT_EQ(draws[0].bones.size(), platform::gpu::kMaxBones);
    EXPECT_EQ(draws[0].bones[1], moved);
    EXPECT_EQ(draws[0].bones.back(), Mat4{});
    EXPECT_TRUE(draws[1].bones.empty()); // no vertex blending
    EXPECT_TRUE(draws[2].lights.empty()); // sprites are never lit
    EXPECT_FALSE(device.isLightEnabled(2));
}

// A long run's log: with the latest frame only, each frame begun forgets the frames before it, so the log
// holds the frame drawn last, whatever ran before; by default every frame stays.
TEST_F(RecordingDeviceTest, TheLatestFrameOnlyLogForgetsEarlierFramesAsEachNewOneBegins)
{
    const auto drawFrames = [&](int frames, int drawsEach)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            device.beginFrame();
            for (int draw = 0; draw < drawsEach; ++draw)
                device.draw(platform::gpu::DrawCall{});
            device.endFrame();
            device.present();
        }
    };
    drawFrames(3, 2);
    EXPECT_EQ(device.draws().size(), 6u) << "every frame is kept by default";

    device.setLogLatestFrameOnly(true);
    drawFrames(50, 2);
    // Of the 100 draws just made, the 2 of the last frame are left.
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws().front().frame, device.draws().back().frame);
    // The old log is dropped before the new frame's begin is logged, so that event comes first.
    // The present after endFrame still belongs to the frame, and a finished frame can be read
    // until the next beginFrame.
    EXPECT_EQ(device.events().front().kind, RecordingDevice::EventKind::BeginFrame);
    EXPECT_EQ(device.events().back().kind, RecordingDevice::EventKind::Present);

    device.draw(platform::gpu::DrawCall{});
    EXPECT_EQ(device.draws().size(), 3u) << "a draw outside a frame joins the last frame's log";
    device.beginFrame();
    EXPECT_TRUE(device.draws().empty()) << "the frame being drawn, nothing yet";
}

} // namespace
