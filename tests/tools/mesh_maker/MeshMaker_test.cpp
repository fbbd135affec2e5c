/*
 * Runs the mesh_maker program on small manifests and loads the files it writes with the engine's
 * own mesh and animation loaders. The graphics fixture is started before each test body, then
 * run() makes the files and mesh() or animation() reads them back from out/. Counts and bone
 * matrices are checked rather than raw bytes, so the tests hold the generator and the loaders to
 * one format. The last test runs no program and loads the models of the data folder instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

// Runs the generator on a manifest of the given text, writing into a fresh folder; the made files are
// read back through the engine's loaders on the recording device.
class MeshMaker : public test::GraphicsTest
{
protected:
    // The base class is set up before start(), and both come before a test body, so mesh() can be
    // called right after run().
    void SetUp() override
    {
        GraphicsTest::SetUp();
        start();
    }

    // A second call within a test writes into the same out/ and replaces errors, so the messages
    // must be read before the next run.
    int run(const std::string& manifest_text)
    {
        test::writeFile(folder / "meshes.txt", manifest_text);
        test::ChildProcess child(std::string(FARM_BINARY_DIR) + "/tool_programs/mesh_maker",
                                 {(folder / "meshes.txt").string(), (folder / "out").string()});
        const int code = child.wait();
        errors = child.errorOutput();
        return code;
    }

    std::unique_ptr<Engine::iMesh> mesh(const std::string& name)
    {
        const std::string bytes = test::readFile(folder / "out" / name);
        return Engine::createMeshResource(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                          name);
    }

    std::unique_ptr<Engine::cAnimation> animation(const std::string& name)
    {
        const std::string bytes = test::readFile(folder / "out" / name);
        return std::make_unique<Engine::cAnimation>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                    bytes.size(), name);
    }

    test::TempDir folder;
    std::string errors;
};

TEST_F(MeshMaker, QuadsAndCubesLoadInEveryFormat)
{
    ASSERT_EQ(run("# shapes\n"
                  "a/quad18.mesh quad 18 2\n"
                  "a/quad258.mesh quad 258 2\n"
                  "cube274.mesh cube 274 1\n"
                  "cube4380.mesh cube 4380 1\n"),
              0)
        << errors;
    for (const char* name : {"a/quad18.mesh", "a/quad258.mesh"})
    {
        auto quad = mesh(name);
        EXPECT_EQ(quad->getVertexCount(), 4u);
        EXPECT_EQ(quad->getTriangleCount(), 2u);
    }
    EXPECT_EQ(mesh("a/quad18.mesh")->getVertexFormat(), 18u);
    auto cube = mesh("cube274.mesh");
    // 24 is four corners for each of six faces, so the faces share no vertices; 12 is two
    // triangles a face.
    EXPECT_EQ(cube->getVertexCount(), 24u);
    EXPECT_EQ(cube->getTriangleCount(), 12u);
    auto skinned = mesh("cube4380.mesh");
    // A null bone list must end the test here, because the next line reads through the pointer.
    ASSERT_NE(skinned->getBones(), nullptr);
    EXPECT_EQ(skinned->getBones()->size(), 1u);
}

TEST_F(MeshMaker, TheArmBendsAtTheElbowWithItsWave)
{
    // The arm's forearm is the second bone. The wave is asked to last 2 seconds and to turn by 90
    // degrees, which it reaches at its middle, 1 second in.
    ASSERT_EQ(run("arm.mesh arm 1 0.25\nwave.anim wave 2 90\n"), 0) << errors;
    auto arm = mesh("arm.mesh");
    ASSERT_NE(arm->getBones(), nullptr);
    ASSERT_EQ(arm->getBones()->size(), 2u);
    EXPECT_EQ(arm->getTriangleCount(), 4u);
    auto wave = animation("wave.anim");
    ASSERT_EQ(wave->getBoneCount(), 2u);
    EXPECT_EQ(wave->getDuration(), 2.0f);
    // The forearm hangs from bone 0, so it also follows whatever the upper arm does.
    EXPECT_EQ(wave->getBones()[1].parent, 0);

    // At rest every bone's skinning matrix is the identity.
    wave->evaluate(0.0f, arm->getBones());
    for (unsigned bone = 0; bone < 2; ++bone)
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(wave->getBoneMatrix(bone).m[i / 4][i % 4], Matrix4::identity().m[i / 4][i % 4],
                        1e-6f);
    // Half way the forearm has turned by 90 degrees about the elbow: the hand (0, 2) goes to (-1, 1).
    wave->evaluate(1.0f, arm->getBones());
    // The elbow is at (0, 1). Relative to it the hand is (0, 1), a quarter turn anticlockwise
    // makes that (-1, 0), and adding the elbow back gives (-1, 1).
    const Vector3 hand = wave->getBoneMatrix(1).transformPoint(Vector3(0, 2, 0));
    EXPECT_NEAR(hand.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hand.y, 1.0f, 1e-5f);
}

TEST_F(MeshMaker, AWrongLineStopsTheGeneratorWithItsNumber)
{
    struct Case
    {
        const char* manifest;
        // Some entries leave out the line number and check only the part of the message that tells
        // the fault.
        const char* message;
    };
    const Case cases[] = {
        {"ok.mesh quad 274 1\nbad.mesh quad 19 1\n", "line 2: the vertex format must be"},
        {"x.mesh blob 274 1\n", "line 1: unknown kind \"blob\""},
        {"../x.mesh quad 274 1\n", "line 1: the path must be relative"},
        {"x.anim quad 274 1\n", "end in .mesh"},
        {"x.mesh arm 1\n", "line 1: an arm needs"},
        {"x.mesh quad 274 1 7\n", "unexpected \"7\""},
        {"x.mesh quad 274 1\nx.mesh cube 274 1\n", "line 2: \"x.mesh\" is listed twice"},
    };
    for (const Case& c : cases)
    {
        // The manifest is added to the failure messages of this pass, since the checks below look
        // the same for all cases.
        SCOPED_TRACE(c.manifest);
        EXPECT_EQ(run(c.manifest), 1);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(folder / "out" / "ok.mesh"));
    }
}

TEST_F(MeshMaker, TheShippedModelsLoad)
{
    for (const char* name : {"models/quad.mesh", "models/quad_plain.mesh", "models/cube.mesh",
                             "models/cube_lit.mesh", "models/arm.mesh"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = test::readFile(std::filesystem::path(FARM_DATA_DIR) / name);
        // An empty file ends the test under its own name, instead of showing up as a loader error.
        ASSERT_FALSE(bytes.empty());
        EXPECT_NO_THROW(Engine::createMeshResource(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                   bytes.size(), name));
    }
    const std::string wave = test::readFile(std::filesystem::path(FARM_DATA_DIR) / "models/arm_wave.anim");
    // No special check is needed around the constructor: GoogleTest reports an exception that
    // leaves a test body as a failure.
    Engine::cAnimation animation(reinterpret_cast<const std::uint8_t*>(wave.data()), wave.size(), "wave");
    EXPECT_EQ(animation.getBoneCount(), 2u);
}

} // namespace
