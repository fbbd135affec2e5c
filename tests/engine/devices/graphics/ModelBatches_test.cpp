/*
 * Checks what the renderer sends to the device for models, by reading back the draws that a
 * recording device keeps. SetUp fills the constants and the window but does not make the renderer,
 * so a test can still change settings before it calls start(), which builds the renderer, two
 * meshes and an animation. The tests then fill draw records and pass them to drawModel inside
 * frame(), which returns the draws of that one frame. Each returned draw carries the matrices,
 * lights, material and states it was made with, and the expectations are set against those.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/sMeshDrawRecord.h"
#include "engine/devices/graphics/sQuad.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/engine/devices/graphics/MeshFileBuilder.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"

namespace
{

using platform::gpu::Cull;
using platform::gpu::Mat4;
using platform::gpu::RecordingDevice;
using platform::gpu::StencilMode;
using platform::gpu::VertexLayout;
using Draw = RecordingDevice::Draw;

// The device matrix is a flat run of 16 and the engine's has rows and columns, so element i is row
// i / 4, column i % 4. Element 13, for example, is m[3][1], the y of a translation.
void expectMatrixNear(const Mat4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i / 4][i % 4], 1e-4f) << "element " << i;
}

// The renderer on the recording device with light tables in the constants, a lit quad mesh, a skinned
// two-bone mesh and its animation.
class ModelBatches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setDesktop(1280, 1024);
        window.setWorkArea({0, 0, 1280, 1024});
        params.window = &window;
        // Table 0 has three lights of different types, table 1 has one. The difference in length
        // matters to the test that draws with the larger table first. Several keys are left out on
        // purpose of the defaults check, such as the diffuse colour of light 1.
        constants.set(L"lightConfig", L"count", L"2");
        constants.set(L"lights0", L"count", L"3");
        constants.set(L"lights0", L"ambient", L"FF204060");
        constants.set(L"lights0", L"light_0_type", L"3");
        constants.set(L"lights0", L"light_0_direction", L"0 1 0");
        constants.set(L"lights0", L"light_0_diffuse", L"FFFF8000");
        constants.set(L"lights0", L"light_1_type", L"1");
        constants.set(L"lights0", L"light_1_position", L"10 20 30");
        constants.set(L"lights0", L"light_1_range", L"500");
        constants.set(L"lights0", L"light_1_attenuation0", L"1");
        constants.set(L"lights0", L"light_2_type", L"2");
        constants.set(L"lights0", L"light_2_direction", L"3 0 4");
        constants.set(L"lights0", L"light_2_theta", L"0.5");
        constants.set(L"lights0", L"light_2_phi", L"1");
        constants.set(L"lights1", L"count", L"1");
        constants.set(L"lights1", L"light_0_type", L"3");
        constants.set(L"lights1", L"light_0_direction", L"0 0 1");
    }

    // Kept apart from SetUp because the renderer reads the constants and settings as they stand
    // now; what a test wants changed from the outset has to be set before this call.
    void start()
    {
        graphics = std::make_unique<Engine::cGraphics>(params);
        // The reference form of dynamic_cast throws if the renderer has picked another device, so
        // a wrong setup stops here and not at a bad pointer later.
        device = &dynamic_cast<RecordingDevice&>(graphics->getDevice());
        quad = load(test::MeshFileBuilder::quad(274));
        test::MeshFileBuilder arm = test::MeshFileBuilder::quad(4380);
        arm.bones = {Matrix4::identity(), Matrix4::translation(Vector3(0, 1, 0))};
        // Vertices 2 and 3 are the pair at y = 1. They follow bone 1, whose bind position is also
        // (0, 1, 0); vertices 0 and 1 stay with bone 0.
        arm.vertices[2].bones[0] = arm.vertices[3].bones[0] = 1;
        skinned = load(arm);
        test::AnimationFileBuilder wave;
        wave.duration = 2.0f;
        // Bone 0 has no parent and moves from x = 0 to x = 4 within the first second. Bone 1 hangs
        // on bone 0 with a fixed offset equal to its bind position, so it adds no movement of its
        // own.
        wave.bones = {{-1, {{Matrix4::identity(), 0.0f}, {Matrix4::translation(Vector3(4, 0, 0)), 1.0f}}},
                      {0, {{Matrix4::translation(Vector3(0, 1, 0)), 0.0f}}}};
        const std::vector<std::uint8_t> bytes = wave.data();
        animation = std::make_unique<Engine::cAnimation>(bytes.data(), bytes.size(), "wave.anim");
    }

    std::unique_ptr<Engine::iMesh> load(const test::MeshFileBuilder& builder)
    {
        const std::string bytes = builder.bytes();
        return Engine::createMeshResource(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                          "test.mesh");
    }

    // The log is cleared before the frame begins and read after it ends, so the result holds the
    // draws of this frame alone, with whatever the renderer adds itself. Records go to drawModel
    // by pointer, so the tests keep them alive until this returns.
    template <class Body> std::vector<Draw> frame(Body&& body)
    {
        device->clearLog();
        graphics->beginFrame();
        body();
        graphics->endFrame();
        return device->draws();
    }

    Engine::sMeshDrawRecord litQuad(unsigned table)
    {
        Engine::sMeshDrawRecord record;
        record.mesh = quad.get();
        record.lighting = 1;
        record.lightTable = table;
        // Scaling comes first, then the move, which puts the quad at x 350 to 450 and y 250 to
        // 350. The other order would scale the move too and send the centre to (20000, 15000).
        record.world = Matrix4::multiply(Matrix4::scaling(Vector3(50, 50, 50)),
                                         Matrix4::translation(Vector3(400, 300, 0)));
        record.material.diffuse = DXColor(0.5f, 0.25f, 1.0f, 0.75f);
        return record;
    }

    static Engine::sQuad spriteQuad()
    {
        Engine::sQuad q;
        // The corners run left to right, then top to bottom: the same zigzag as the vertices of
        // the mesh quad.
        q.corner[0] = {0, 0, 0xFFFFFFFF};
        q.corner[1] = {10, 0, 0xFFFFFFFF};
        q.corner[2] = {0, 10, 0xFFFFFFFF};
        q.corner[3] = {10, 10, 0xFFFFFFFF};
        return q;
    }

    // Neither fake is passed to the renderer, yet it reads its tables and the full-screen switch
    // from them. They are declared first and so outlive it.
    test::FakeConstants constants;
    test::FakeSettings settings;
    platform::ScriptedWindow window;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    // Not owned: it points at the device inside graphics, is null until start(), and is valid only
    // as long as graphics lives.
    RecordingDevice* device = nullptr;
    // The meshes are declared after graphics and so are destroyed before it, while the device that
    // holds their buffers still exists.
    std::unique_ptr<Engine::iMesh> quad;
    std::unique_ptr<Engine::iMesh> skinned;
    std::unique_ptr<Engine::cAnimation> animation;
};

TEST_F(ModelBatches, LightTablesAreReadFromTheConstants)
{
    start();
    const auto& tables = graphics->getLightTables();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].lights.size(), 3u);
    EXPECT_EQ(tables[0].ambient.toARGB(), 0xFF204060u);
    const platform::gpu::Light& sun = tables[0].lights[0];
    EXPECT_EQ(sun.type, platform::gpu::LightType::Directional);
    // Written as 0 1 0, it shines upwards on the screen, whose y points down.
    EXPECT_FLOAT_EQ(sun.direction[0], 0.0f);
    EXPECT_FLOAT_EQ(sun.direction[1], -1.0f);
    EXPECT_FLOAT_EQ(sun.diffuse[0], 1.0f);
    // The green part of FFFF8000 is 0x80, so 128 / 255, about 0.502.
    EXPECT_NEAR(sun.diffuse[1], 128.0f / 255.0f, 1e-6f);
    // Absent keys stay 0; the position is taken as written.
    const platform::gpu::Light& lamp = tables[0].lights[1];
    // Unlike the y of a direction, which is negated, the y of a position keeps its sign.
    EXPECT_EQ(lamp.position[1], 20.0f);
    EXPECT_EQ(lamp.range, 500.0f);
    EXPECT_EQ(lamp.diffuse[3], 0.0f);
    EXPECT_EQ(lamp.direction[0], 0.0f);
    // Directions are normalised.
    EXPECT_FLOAT_EQ(tables[0].lights[2].direction[0], 0.6f);
    // The direction 3 0 4 has length 5, which gives 3 / 5 and 4 / 5.
    EXPECT_FLOAT_EQ(tables[0].lights[2].direction[2], 0.8f);
    EXPECT_EQ(tables[1].lights.size(), 1u);

    // Read again at a reset.
    constants.set(L"lightConfig", L"count", L"1");
    // The request is carried out by the next frame, so an empty one follows. The references sun
    // and lamp point into the old tables and must not be used after it.
    graphics->requestModeReset(true);
    frame([] {});
    EXPECT_EQ(graphics->getLightTables().size(), 1u);
}

TEST_F(ModelBatches, ALitModelDrawsInItsPlaceWithLightsMaterialAndDepth)
{
    start();
    Engine::sMeshDrawRecord record = litQuad(0);
    const auto draws = frame(
        [&]
        {
            graphics->drawQuad(spriteQuad(), nullptr, 0, 0);
            graphics->drawModel(&record, Engine::RenderFlag::kLinear, 0);
            graphics->drawQuad(spriteQuad(), nullptr, 0, 0);
        });
    // The two sprites have equal states but are not merged across the model, since that would
    // change what is drawn on top of what.
    ASSERT_EQ(draws.size(), 3u);
    const Draw& model = draws[1];
    EXPECT_EQ(model.call.layout, VertexLayout::PositionNormalTexture);
    EXPECT_EQ(model.call.stride, 32u);
    EXPECT_EQ(model.call.vertices, quad->getVertexBuffer());
    EXPECT_EQ(model.call.indices, quad->getIndexBuffer());
    EXPECT_EQ(model.call.vertexCount, 4u);
    EXPECT_EQ(model.call.triangleCount, 2u);
    // Counts the buffers the draw named that no longer existed; none may be gone by the time the
    // draw is made.
    EXPECT_EQ(model.deadHandles, 0);
    EXPECT_EQ(model.call.state.cull, Cull::CounterClockwise);
    EXPECT_TRUE(model.call.state.depthTest);
    EXPECT_TRUE(model.call.state.depthWrite);
    EXPECT_TRUE(model.call.state.lighting);
    EXPECT_FALSE(model.call.state.vertexBlend);
    EXPECT_EQ(model.call.state.minFilter, platform::gpu::Filter::Linear);
    ASSERT_EQ(model.lights.size(), 3u);
    // In a window the light goes to the device just as it stands in the table, without scaling or
    // moving.
    EXPECT_EQ(model.lights.at(0), graphics->getLightTables()[0].lights[0]);
    EXPECT_EQ(model.ambient, 0xFF204060u);
    EXPECT_EQ(model.material.diffuse[1], 0.25f);
    EXPECT_EQ(model.material.diffuse[3], 0.75f);
    expectMatrixNear(model.world, record.world); // a window: no screen transform
    // The sprites around it are drawn with the sprite states.
    EXPECT_EQ(draws[2].world, Mat4{});
    EXPECT_FALSE(draws[2].call.state.depthTest);
    EXPECT_EQ(draws[2].call.layout, VertexLayout::Sprite);
    // The model's material must not stay set on the device once the sprites are drawn again.
    EXPECT_EQ(device->material(), platform::gpu::Material{});
    // Two triangles for each sprite and two for the model.
    EXPECT_EQ(graphics->getTriangleCount(), 2u + 2u + 2u);
}

TEST_F(ModelBatches, ASmallerTableDisablesTheLightsOfALargerOne)
{
    start();
    Engine::sMeshDrawRecord three = litQuad(0);
    Engine::sMeshDrawRecord one = litQuad(1);
    const auto draws = frame(
        [&]
        {
            graphics->drawModel(&three, 0, 0);
            graphics->drawModel(&one, 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].lights.size(), 3u);
    ASSERT_EQ(draws[1].lights.size(), 1u);
    EXPECT_FLOAT_EQ(draws[1].lights.at(0).direction[2], 1.0f);
    // The first model switched on lights 0, 1 and 2. The second sets light 0 alone, so 1 and 2
    // have to be switched off or they would go on lighting it.
    EXPECT_FALSE(device->isLightEnabled(1));
    EXPECT_FALSE(device->isLightEnabled(2));
}

TEST_F(ModelBatches, UnlitModelsAndUnknownTablesDrawWithoutLighting)
{
    start();
    Engine::sMeshDrawRecord unlit = litQuad(0);
    unlit.lighting = 0;
    // Only tables 0 and 1 exist. Table 7 must turn lighting off, not read past the end of the
    // list.
    Engine::sMeshDrawRecord unknown = litQuad(7);
    const auto draws = frame(
        [&]
        {
            graphics->drawModel(&unlit, 0, 0);
            graphics->drawModel(&unknown, 0, 0);
        });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FALSE(draws[0].call.state.lighting);
    EXPECT_FALSE(draws[1].call.state.lighting);
}

TEST_F(ModelBatches, ASkinnedModelSetsItsBonePaletteBlendedWithThePreviousPose)
{
    start();
    Engine::sMeshDrawRecord record;
    record.mesh = skinned.get();
    record.animation = animation.get();
    record.time = 0.5f;
    record.world = Matrix4::translation(Vector3(100, 200, 0));
    // The previous pose covers bone 0 only, fewer bones than the mesh has, so the blend must check
    // its length for each bone.
    record.previousPose = {Matrix4::translation(Vector3(8, 0, 0))};
    record.previousPoseWeight = 0.25f;
    const auto draws = frame([&] { graphics->drawModel(&record, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    const Draw& draw = draws[0];
    EXPECT_EQ(draw.call.layout, VertexLayout::Skinned);
    EXPECT_EQ(draw.call.stride, 48u);
    EXPECT_TRUE(draw.call.state.vertexBlend);
    ASSERT_EQ(draw.bones.size(), 2u);
    // Bone 0 at time 0.5 is a move by 2 in x; blended 0.75 x that + 0.25 x a move by 8.
    Matrix4 bone0 = Matrix4::translation(Vector3(0.75f * 2 + 0.25f * 8, 0, 0));
    expectMatrixNear(draw.bones[0], Matrix4::multiply(bone0, record.world));
    // Bone 1: its own pose under bone 0, after the inverse of its bind matrix; no previous pose for it.
    Matrix4 bone1 = animation->getBoneMatrix(1);
    // The inverse bind matrix takes off y = 1, the bone's own pose puts it back, and bone 0 adds x
    // = 2, which leaves (2, 0, 0). The x is 2 and not the blended 3.5 of bone 0: the blend is
    // applied to each bone by itself and is not handed down to its children.
    EXPECT_FLOAT_EQ(bone1.m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(bone1.m[3][1], 0.0f);
    expectMatrixNear(draw.bones[1], Matrix4::multiply(bone1, record.world));
}

TEST_F(ModelBatches, BonesTheAnimationLacksStayAtThePlacementNotAtAnEarlierDraw)
{
    start();
    test::AnimationFileBuilder still;
    still.duration = 1.0f;
    // A single bone, while the skinned mesh has two, so the animation has no pose for bone 1.
    still.bones = {{-1, {{Matrix4::translation(Vector3(9, 0, 0)), 0.0f}}}};
    const std::vector<std::uint8_t> bytes = still.data();
    Engine::cAnimation oneBone(bytes.data(), bytes.size(), "still.anim");

    Engine::sMeshDrawRecord record;
    record.mesh = skinned.get();
    record.world = Matrix4::translation(Vector3(100, 200, 0));
    record.animation = animation.get();
    frame([&] { graphics->drawModel(&record, 0, 0); }); // fills both palette slots
    record.animation = &oneBone;
    const auto draws = frame([&] { graphics->drawModel(&record, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].bones.size(), 2u) << "every bone the mesh names";
    expectMatrixNear(draws[0].bones[0], Matrix4::multiply(oneBone.getBoneMatrix(0), record.world));
    // Slot 1 still held the pose of the earlier draw. It must be filled with the placement alone,
    // or the vertices of bone 1 would stay where the other animation had put them.
    expectMatrixNear(draws[0].bones[1], record.world);
}

TEST_F(ModelBatches, FullScreenPlacesModelsThroughTheScreenTransform)
{
    // Has to be set before start(), which makes the renderer.
    settings.setBool(L"graphics", L"fullscreen", true);
    start();
    Engine::sMeshDrawRecord record = litQuad(0);
    Engine::sMeshDrawRecord arm;
    arm.mesh = skinned.get();
    arm.animation = animation.get();
    const auto draws = frame(
        [&]
        {
            graphics->drawModel(&record, 0, 0);
            graphics->drawModel(&arm, 0, 0);
        });
    ASSERT_GE(draws.size(), 2u); // the letterbox bars follow
    const Matrix4& screen = graphics->getScreenTransform();
    // The 1280 pixels of the desktop over 800 units of width give 1.6. The height then takes 600 *
    // 1.6 = 960 of 1024 rows, and the rest is left to the bars.
    EXPECT_FLOAT_EQ(screen.m[0][0], 1.6f);
    // The model is placed first and the screen transform comes after it, so its offset is not
    // scaled by the model.
    expectMatrixNear(draws[0].world, Matrix4::multiply(record.world, screen));
    expectMatrixNear(draws[1].bones[0], Matrix4::multiply(animation->getBoneMatrix(0), screen));
    // The point light at (10, 20, 30) with range 500 is placed, and reaches, as the model is scaled.
    ASSERT_EQ(draws[0].lights.count(1), 1u);
    const platform::gpu::Light& point = draws[0].lights.at(1);
    EXPECT_NEAR(point.position[0], 10 * 1.6f + screen.m[3][0], 1e-3);
    EXPECT_NEAR(point.position[1], 20 * 1.6f + screen.m[3][1], 1e-3);
    // A range is a length, so it grows with the scale to 800 but takes no offset. The constant
    // attenuation term does not depend on distance and stays 1.
    EXPECT_NEAR(point.range, 500 * 1.6f, 1e-2);
    EXPECT_FLOAT_EQ(point.attenuation0, 1.0f);
}

TEST_F(ModelBatches, AMaskWritingModelMarksTheStencilFirstWithoutLights)
{
    start();
    Engine::sMeshDrawRecord record = litQuad(0);
    const auto draws = frame([&] { graphics->drawModel(&record, Engine::RenderFlag::kMaskWriter, 0); });
    // One drawModel call gives two draws: the first only marks the stencil, the second draws the
    // lit model.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.state.stencil, StencilMode::WriteOne);
    EXPECT_FALSE(draws[0].call.state.lighting);
    EXPECT_FALSE(draws[0].call.state.depthTest);
    EXPECT_TRUE(draws[1].call.state.lighting);
    // The mesh has two triangles and is drawn twice, but the pass that marks the stencil is not
    // counted.
    EXPECT_EQ(graphics->getTriangleCount(), 2u);
}

TEST_F(ModelBatches, MeshesWithoutBuffersDrawNothing)
{
    start();
    // The mesh object stays alive, so the record's pointer is valid, but its buffer ids are 0. The
    // second record has no mesh set at all, and both must be skipped.
    quad->unload();
    Engine::sMeshDrawRecord record = litQuad(0);
    Engine::sMeshDrawRecord nothing;
    const auto draws = frame(
        [&]
        {
            graphics->drawModel(&record, 0, 0);
            graphics->drawModel(&nothing, 0, 0);
        });
    EXPECT_TRUE(draws.empty());
}

} // namespace
