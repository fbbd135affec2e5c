#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/sMeshDrawRecord.h"
#include "platform/Window.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/engine/devices/graphics/MeshFileBuilder.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TempDir.h"

namespace
{

using Rgb = std::array<double, 3>;

constexpr std::uint32_t kMeshesBackground = 0xFF336699;

// Meshes drawn with OpenGL into the 800 x 600 virtual screen of a window: the shipped two-bone arm and
// its wave, and a quad lit by the light tables of the constants.
class GlMeshes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Table 0: a red light shining into the screen, no ambient. Table 1: a green light shining out
        // of the screen (so from behind the quad) and a grey ambient colour.
        constants.set(L"lightConfig", L"count", L"2");
        constants.set(L"lights0", L"count", L"1");
        constants.set(L"lights0", L"ambient", L"FF000000");
        constants.set(L"lights0", L"light_0_type", L"3");
        constants.set(L"lights0", L"light_0_direction", L"0 0 1");
        constants.set(L"lights0", L"light_0_diffuse", L"FFFF0000");
        constants.set(L"lights1", L"count", L"1");
        constants.set(L"lights1", L"ambient", L"FF404040");
        constants.set(L"lights1", L"light_0_type", L"3");
        constants.set(L"lights1", L"light_0_direction", L"0 0 -1");
        constants.set(L"lights1", L"light_0_diffuse", L"FF00FF00");
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
    }
    void TearDown() override
    {
        meshes.clear();
        animation.reset();
        graphics.reset();
    }

    Engine::iMesh* shipped(const std::string& name)
    {
        const std::string bytes = test::readFile(std::filesystem::path(FARM_DATA_DIR) / name);
        meshes.push_back(Engine::createMeshResource(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                    bytes.size(), name));
        return meshes.back().get();
    }

    template <class Body> void frame(Body&& body)
    {
        graphics->beginFrame();
        ASSERT_TRUE(graphics->isInFrame());
        graphics->drawQuad(test::rectQuad(0, 0, 800, 600, kMeshesBackground), nullptr, Engine::RenderFlag::kOpaque,
                           0);
        body();
        graphics->endFrame();
    }

    Rgb pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(x, y, 1, 1, rgba));
        if (rgba.size() < 4)
            return {-1, -1, -1};
        return {double(rgba[0]), double(rgba[1]), double(rgba[2])};
    }

    static void expectNear(const Rgb& actual, const Rgb& expected, const std::string& what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], 3.0) << what << ", channel " << c;
    }

    test::FakeConstants constants;
    test::FakeSettings settings;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::vector<std::unique_ptr<Engine::iMesh>> meshes;
    std::unique_ptr<Engine::cAnimation> animation;
};

// The placement a control gives its mesh: y and z turned (the model's y up the screen, its +z side to the
// viewer), scaled, moved to (x, y).
Matrix4 placed(float scale, float x, float y)
{
    Matrix4 world = Matrix4::scaling(Vector3(scale, -scale, -scale));
    return Matrix4::multiply(world, Matrix4::translation(Vector3(x, y, 0)));
}

const Rgb kWhite = {255, 255, 255};
const Rgb kBack = {0x33, 0x66, 0x99};

TEST_F(GlMeshes, TheSkinnedArmBendsAtItsElbow)
{
    Engine::iMesh* arm = shipped("models/arm.mesh");
    const std::string wave = test::readFile(std::filesystem::path(FARM_DATA_DIR) / "models/arm_wave.anim");
    animation = std::make_unique<Engine::cAnimation>(reinterpret_cast<const std::uint8_t*>(wave.data()),
                                                     wave.size(), "models/arm_wave.anim");
    // Segments of 100 pixels, 25 wide, raised from the shoulder at (400, 450), placed as a control places
    // its mesh (the model's y up the screen).
    Engine::sMeshDrawRecord record;
    record.mesh = arm;
    record.animation = animation.get();
    record.world = placed(100, 400, 450);

    record.time = 0.0f;
    frame([&] { graphics->drawModel(&record, 0, 0); });
    expectNear(pixel(400, 400), kWhite, "upper arm at rest");
    expectNear(pixel(400, 280), kWhite, "forearm at rest");
    expectNear(pixel(340, 350), kBack, "beside the elbow at rest");

    // Half way through the wave (a swing of 90 degrees) the forearm points left from the elbow at
    // (400, 350).
    record.time = 1.0f;
    frame([&] { graphics->drawModel(&record, 0, 0); });
    expectNear(pixel(400, 400), kWhite, "upper arm swung");
    expectNear(pixel(340, 350), kWhite, "forearm swung");
    expectNear(pixel(310, 345), kWhite, "hand swung");
    expectNear(pixel(400, 280), kBack, "where the forearm was");
}

TEST_F(GlMeshes, QuadsAreLitPerVertexByTheirLightTable)
{
    Engine::iMesh* quad = shipped("models/quad.mesh");
    // Lit by the table's colours alone: no emissive or ambient colour of the material.
    Engine::sMaterial material;
    material.emissive = DXColor(0, 0, 0, 0);
    Engine::sMeshDrawRecord front;
    front.mesh = quad;
    front.lighting = 1;
    front.lightTable = 0;
    front.material = material;
    front.world = placed(100, 200, 300);
    Engine::sMeshDrawRecord behind = front;
    behind.lightTable = 1;
    behind.world = placed(100, 600, 300);
    Engine::sMeshDrawRecord unlit = front;
    unlit.lighting = 0;
    unlit.world = placed(100, 400, 300);
    frame(
        [&]
        {
            graphics->drawModel(&front, 0, 0);
            graphics->drawModel(&behind, 0, 0);
            graphics->drawModel(&unlit, 0, 0);
        });
    expectNear(pixel(200, 300), {255, 0, 0}, "facing the red light");
    expectNear(pixel(600, 300), {64, 64, 64}, "lit from behind: the ambient colour only");
    expectNear(pixel(400, 300), kWhite, "unlit");
    expectNear(pixel(200, 200), kBack, "outside the quad");
}

} // namespace
