/*
 * Checks the mesh draw record that a control builds from its look, and the blend from the pose of
 * an old animation to a new one. The fixture makes a mesh with two bones and three animations from
 * bytes in memory; a test loads a control from XML, gives it the mesh and an animation, and reads
 * the result through getMeshRecord(). A second setAnimation() starts the blend and later frames
 * count it down. The fixture owns the resources and the controls take references to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/ui/cControl.h"
#include "tests/engine/devices/graphics/MeshFileBuilder.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

using Engine::cAnimation;
using Engine::cControl;
using Engine::sMeshDrawRecord;

// Controls with a mesh look: the two-bone quad of the mesh tests and animations of two or three bones.
class ControlMeshes : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        test::MeshFileBuilder skinned = test::MeshFileBuilder::quad(4380);
        // Two bones, so that walk and run fit the mesh and crawl, with three, does not.
        skinned.bones = {Matrix4::identity(), Matrix4::identity()};
        const std::string bytes = skinned.bytes();
        mesh = Engine::createMeshResource(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                          "arm.mesh");
        walk = animation(2, 2.0f, 10.0f);
        run = animation(2, 1.0f, 20.0f);
        crawl = animation(3, 1.0f, 30.0f);
    }
    void TearDown() override
    {
        // Deletes the controls first, as they hold references to the animations and the mesh that
        // are reset below.
        ControlTest::TearDown();
        walk.reset();
        run.reset();
        crawl.reset();
        mesh.reset();
    }

    // Bones of which bone 0 moves from x = 0 at time 0 to x = reach at time 1.
    static std::unique_ptr<cAnimation> animation(int bones, float duration, float reach)
    {
        test::AnimationFileBuilder b;
        b.duration = duration;
        // Bone 0 is the one that moves, so the single matrix element m[3][0] tells how far a pose
        // has got: with a reach of 10 it is 5 at time 0.5.
        for (int i = 0; i < bones; ++i)
            b.bones.push_back({-1,
                               {{Matrix4::identity(), 0.0f},
                                {Matrix4::translation(Vector3(i == 0 ? reach : 0.0f, 0, 0)), 1.0f}}});
        const std::vector<std::uint8_t> data = b.data();
        return std::make_unique<cAnimation>(data.data(), data.size(), "test.anim");
    }

    cControl* control(const std::string& keys)
    {
        return make<cControl>("<Tractor Visible=\"1\" Enable=\"1\" " + keys + "/>");
    }

    std::unique_ptr<Engine::iMesh> mesh;
    std::unique_ptr<cAnimation> walk;
    std::unique_ptr<cAnimation> run;
    std::unique_ptr<cAnimation> crawl;
};

TEST_F(ControlMeshes, TheRecordCarriesTheLookPlacementLightingAndMaterial)
{
    cControl* tractor = control(R"(position="100,200" deep="3" scale="2 2 2" LightingEnable="1" LightTable="1"
        color="80FF8040" AmbientColor="FF102030" EmissiveColor="40000000" Power="5" anim_position="0.5")");
    EXPECT_EQ(tractor->getMeshRecord(), nullptr) << "no mesh yet";
    tractor->setMesh(mesh.get());
    tractor->setAnimation(walk.get());
    sMeshDrawRecord* record = tractor->getMeshRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mesh, mesh.get());
    EXPECT_EQ(record->animation, walk.get());
    EXPECT_EQ(record->texture, nullptr);
    // The animation's 2 seconds over the look's length of 1: half way is 1 second.
    EXPECT_FLOAT_EQ(record->time, 1.0f);
    const Matrix4 world = tractor->getMeshWorld();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(record->world.m[i / 4][i % 4], world.m[i / 4][i % 4]);
    EXPECT_EQ(record->lighting, 1);
    EXPECT_EQ(record->lightTable, 1u);
    // The colour keys are hexadecimal with alpha first: the 80 of 80FF8040 is an alpha of 128 /
    // 255, and the 30 of FF102030 a blue of 48 / 255.
    EXPECT_NEAR(record->material.diffuse.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(record->material.ambient.b, 48.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(record->material.emissive.a, 64.0f / 255.0f, 1e-6f);
    EXPECT_EQ(record->material.power, 5.0f);
    EXPECT_EQ(record->previousPoseWeight, 0.0f);

    // A changed animation time is built into the record.
    tractor->setAnimPosition(0.25f);
    EXPECT_FLOAT_EQ(tractor->getMeshRecord()->time, 0.5f);
    tractor->setMesh(nullptr);
    EXPECT_EQ(tractor->getMeshRecord(), nullptr);
}

TEST_F(ControlMeshes, ANewAnimationBlendsFromTheOldPose)
{
    cControl* tractor = control(R"(IsAniblend="1" AnimBlendTime="0.2")");
    tractor->setMesh(mesh.get());
    tractor->setAnimation(walk.get());
    ASSERT_NE(tractor->getMeshRecord(), nullptr);
    // This evaluation sets the moment in walk, 0.5 s, from which the old pose is taken.
    walk->evaluate(0.5f, mesh->getBones());

    tractor->setAnimation(run.get());
    sMeshDrawRecord* record = tractor->getMeshRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->animation, run.get());
    EXPECT_EQ(record->previousPoseWeight, 1.0f);
    ASSERT_EQ(record->previousPose.size(), 2u);
    // The old pose a moment (0.01 s) after its last evaluation: bone 0 at x = 10 x 0.51.
    EXPECT_NEAR(record->previousPose[0].m[3][0], 5.1f, 1e-4f);
    frame(50);
    // 50 ms of the 0.2 s blend are gone: 0.15 / 0.2 = 0.75.
    EXPECT_NEAR(tractor->getMeshRecord()->previousPoseWeight, 0.75f, 1e-3f);

    // The pose of an animation of another skeleton than the mesh's cannot be blended out.
    tractor->setAnimation(crawl.get());
    // The replaced run has the mesh's two bones, so its pose can still be blended out, even though
    // crawl has three.
    EXPECT_EQ(tractor->getMeshRecord()->previousPoseWeight, 1.0f);
    tractor->setAnimation(walk.get());
    // Now crawl is the one replaced. Its three bones do not match the mesh's two, so walk takes
    // over at once and no blend time is left.
    EXPECT_EQ(tractor->getMeshRecord()->previousPoseWeight, 0.0f);
    EXPECT_EQ(tractor->getBlendTimeLeft(), 0.0f);
}

TEST_F(ControlMeshes, NoBlendWhileHiddenOrSwitchedOff)
{
    // Blending is switched on here, but without a Visible key the control stays hidden and changes
    // its animation at once.
    cControl* hidden = make<cControl>(R"(<Hidden IsAniblend="1"/>)");
    hidden->setMesh(mesh.get());
    hidden->setAnimation(walk.get());
    hidden->getMeshRecord();
    hidden->setAnimation(run.get());
    EXPECT_EQ(hidden->getPreviousPoseWeight(), 0.0f);
    EXPECT_EQ(hidden->getBlendTimeLeft(), 0.0f);

    // The reverse case: visible and enabled, but without IsAniblend.
    cControl* plain = control("");
    plain->setMesh(mesh.get());
    plain->setAnimation(walk.get());
    plain->getMeshRecord();
    plain->setAnimation(run.get());
    EXPECT_EQ(plain->getPreviousPoseWeight(), 0.0f);
    // Both controls gave walk up, which leaves the count it was made with; a control still holding
    // it would add one.
    EXPECT_EQ(walk->getRefCount(), 1) << "the old animation was released";
}

} // namespace
