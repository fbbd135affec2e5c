/*
 * Builds small animation files in memory, parses them into cAnimation and compares the bone
 * matrices that evaluate() leaves with poses worked out by hand. AnimationFileBuilder makes the
 * bytes, parseAnimation the object, and slide() supplies the one-bone loop that many of the tests
 * vary. The matrices stay at the identity until evaluate() has been given a time and bind
 * matrices; getBoneMatrix() then reads the pose. Other tests feed in bad parents, unusable
 * durations and damaged bytes, or load through the resource cache.
 */
#include "engine/devices/graphics/cAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/MeshFileBuilder.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using Engine::cAnimation;
using test::AnimationBone;
using test::AnimationFileBuilder;

// The translation lies in row 3, so the tests read x back as m[3][0] and y as m[3][1].
Matrix4 moveX(float x)
{
    return Matrix4::translation(Vector3(x, 0, 0));
}

Matrix4 turnZ(float degrees)
{
    return Matrix4::rotationAxis(Vector3(0, 0, 1), degrees * std::numbers::pi_v<float> / 180.0f);
}

// The bytes are freed on return, so the tests rely on the constructor keeping no pointer into
// them.
std::unique_ptr<cAnimation> parseAnimation(const AnimationFileBuilder& builder, const std::string& name = "test.anim")
{
    const std::vector<std::uint8_t> data = builder.data();
    return std::make_unique<cAnimation>(data.data(), data.size(), name);
}

// Catches Engine::cString alone; an exception of another type, such as a failed allocation,
// escapes and fails the test.
std::string thrown(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const Engine::cString& failure)
    {
        return failure.narrow();
    }
    return "(nothing thrown)";
}

float rowLength(const Matrix4& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

// One bone moving from x = 0 at time 0 to x = 10 at time 1, in a loop of the duration.
AnimationFileBuilder slide(float duration)
{
    AnimationFileBuilder b;
    b.duration = duration;
    b.bones = {{-1, {{Matrix4::identity(), 0.0f}, {moveX(10), 1.0f}}}};
    return b;
}

const std::vector<Matrix4> kOneIdentityBind = {Matrix4::identity()};

TEST(Animations, TimesWrapIntoTheDuration)
{
    auto animation = parseAnimation(slide(2.0f));
    // A wrapped time is not negative, so -1 can stand for an animation that was not evaluated yet.
    EXPECT_EQ(animation->getCurrentTime(), -1.0f);
    // The three times wrap to the same moment: 2.5 - 2 = 0.5 and -1.5 + 2 = 0.5, halfway to the
    // keyframe at time 1, so x = 5.
    for (float time : {0.5f, 2.5f, -1.5f})
    {
        SCOPED_TRACE(time);
        animation->evaluate(time, &kOneIdentityBind);
        EXPECT_FLOAT_EQ(animation->getCurrentTime(), 0.5f);
        EXPECT_FLOAT_EQ(animation->getBoneMatrix(0).m[3][0], 5.0f);
    }
}

TEST(Animations, KeyframesInterpolateAndHold)
{
    auto animation = parseAnimation(slide(2.0f));
    struct Case
    {
        float time;
        float x;
    };
    // Between keyframes the blend, at a keyframe exactly it, after the last one it holds.
    for (const Case c : {Case{0.25f, 2.5f}, Case{0.0f, 0.0f}, Case{1.0f, 10.0f}, Case{1.75f, 10.0f}})
    {
        SCOPED_TRACE(c.time);
        animation->evaluate(c.time, &kOneIdentityBind);
        EXPECT_FLOAT_EQ(animation->getBoneMatrix(0).m[3][0], c.x);
    }
}

TEST(Animations, TurnsKeepTheLengthOfTheirRows)
{
    AnimationFileBuilder b;
    Matrix4 big = turnZ(90);
    big.setRowLengths(Vector3(3, 3, 3));
    b.bones = {{-1, {{Matrix4::identity(), 0.0f}, {turnZ(90), 1.0f}}},
               {-1, {{Matrix4::identity(), 0.0f}, {big, 1.0f}}}};
    b.duration = 2.0f;
    auto animation = parseAnimation(b);
    // The list holds one matrix for two bones; bone 1 is then evaluated without an inverse bind.
    animation->evaluate(0.5f, &kOneIdentityBind);
    const Matrix4& m = animation->getBoneMatrix(0);
    // A plain blend would leave the rows at cos 45 = 0.707.
    EXPECT_NEAR(rowLength(m, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(rowLength(m, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(m.m[0][0], m.m[0][1], 1e-5f);
    // Halfway from scale 1 to scale 3.
    EXPECT_NEAR(rowLength(animation->getBoneMatrix(1), 0), 2.0f, 1e-5f);
}

TEST(Animations, BonesComposeWithTheirParentsAndTheInverseBind)
{
    AnimationFileBuilder b;
    b.duration = 1.0f;
    // Bone 0 is the child of bone 2 (a higher index); bone 1 has no keyframes under bone 2.
    b.bones = {{2, {{moveX(1), 0.0f}}}, {2, {}}, {-1, {{Matrix4::translation(Vector3(0, 5, 0)), 0.0f}}}};
    auto animation = parseAnimation(b);
    // These are the bind matrices themselves and evaluate() applies their inverse, which is why
    // the 100 of bone 0 is subtracted below: 1 - 100 = -99.
    const std::vector<Matrix4> binds = {moveX(100), moveX(200), Matrix4::identity()};
    animation->evaluate(0.0f, &binds);
    const Matrix4& child = animation->getBoneMatrix(0);
    EXPECT_FLOAT_EQ(child.m[3][0], 1.0f - 100.0f);
    EXPECT_FLOAT_EQ(child.m[3][1], 5.0f);
    // No keyframes: the identity composed with the parent, and no inverse bind.
    const Matrix4& bare = animation->getBoneMatrix(1);
    EXPECT_FLOAT_EQ(bare.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(bare.m[3][1], 5.0f);
}

TEST(Animations, EvaluatesOnlyWithBindMatricesAndOnlyWhenSomethingChanged)
{
    auto animation = parseAnimation(slide(2.0f));
    animation->evaluate(0.5f, nullptr);
    EXPECT_EQ(animation->getCurrentTime(), -1.0f);
    EXPECT_EQ(animation->getBoneMatrix(0).m[3][0], 0.0f); // the identity before the first evaluation

    animation->evaluate(0.5f, &kOneIdentityBind);
    const std::vector<Matrix4> moved = {moveX(1)};
    // The same time for another mesh's bind matrices is evaluated again.
    animation->evaluate(0.5f, &moved);
    EXPECT_FLOAT_EQ(animation->getBoneMatrix(0).m[3][0], 4.0f);

    // Other bind matrices in the same place (a mesh made where a deleted one was) are new too.
    std::vector<Matrix4> reused = {moveX(1)};
    animation->evaluate(0.5f, &reused);
    // The vector keeps its address while its content changes, so comparing pointers alone would
    // leave the old x = 4 instead of 5.
    reused[0] = Matrix4::identity();
    animation->evaluate(0.5f, &reused);
    EXPECT_FLOAT_EQ(animation->getBoneMatrix(0).m[3][0], 5.0f);
}

TEST(Animations, BadParentsBecomeRootsAndCyclesEnd)
{
    AnimationFileBuilder b;
    b.bones = {{1, {{moveX(1), 0}}},  {0, {{moveX(2), 0}}}, {7, {{moveX(3), 0}}},
               {-5, {{moveX(4), 0}}}, {4, {{moveX(5), 0}}}, {0, {{moveX(6), 0}}}};
    auto animation = parseAnimation(b);
    const std::vector<cAnimation::sBone>& bones = animation->getBones();
    // 0 -> 1 -> 0 is a cycle: bone 0 becomes a root, bone 1 keeps bone 0.
    EXPECT_EQ(bones[0].parent, -1);
    EXPECT_EQ(bones[1].parent, 0);
    EXPECT_EQ(bones[2].parent, -1); // beyond the bones
    EXPECT_EQ(bones[3].parent, -1); // below -1
    EXPECT_EQ(bones[4].parent, -1); // its own parent
    EXPECT_EQ(bones[5].parent, 0);
    const std::vector<Matrix4> binds(6, Matrix4::identity());
    animation->evaluate(0.0f, &binds);
    // Own offset plus the parent's: bone 1 gives 2 + 1 = 3 and bone 5 gives 6 + 1 = 7.
    EXPECT_FLOAT_EQ(animation->getBoneMatrix(1).m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(animation->getBoneMatrix(5).m[3][0], 7.0f);
}

TEST(Animations, ADeepHierarchyResolvesWithoutRecursion)
{
    AnimationFileBuilder b;
    const int count = 20000;
    // Each bone's parent is the next one and the last is the root, so bone 0 lies deepest and no
    // parent comes before its child. Its x adds up 20000 steps of 1, which a float holds exactly.
    for (int i = 0; i < count; ++i)
        b.bones.push_back({i + 1 < count ? i + 1 : -1, {{moveX(1), 0}}});
    auto animation = parseAnimation(b);
    const std::vector<Matrix4> binds;
    animation->evaluate(0.0f, &binds);
    EXPECT_FLOAT_EQ(animation->getBoneMatrix(0).m[3][0], float(count));
}

TEST(Animations, ADurationThatIsNoPositiveNumberHoldsTheFirstPose)
{
    for (float duration : {0.0f, -2.0f, std::nanf(""), INFINITY})
    {
        SCOPED_TRACE(duration);
        auto animation = parseAnimation(slide(duration));
        EXPECT_FALSE(animation->hasValidDuration());
        // At 0.75 the slide would stand at x = 7.5, so the 0 expected below shows that the given
        // time is ignored.
        animation->evaluate(0.75f, &kOneIdentityBind);
        EXPECT_EQ(animation->getCurrentTime(), 0.0f);
        const Matrix4& m = animation->getBoneMatrix(0);
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(std::isfinite(m.m[i / 4][i % 4]));
        EXPECT_EQ(m.m[3][0], 0.0f);
    }
    auto animation = parseAnimation(slide(2.0f));
    // With a good duration, a time that is no number falls back to 0 as well.
    animation->evaluate(std::nanf(""), &kOneIdentityBind);
    EXPECT_EQ(animation->getCurrentTime(), 0.0f);
}

TEST(Animations, DamagedFilesFailWithTheFileName)
{
    // The cuts below follow the layout: 12 bytes of header, then 8 bytes ahead of the bone's
    // keyframes, and a 4-byte tag at the end of the bone.
    const std::string good = slide(1.0f).bytes();
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    AnimationFileBuilder many = slide(1.0f);
    // Claims far more bones than the file can hold; the parser has to notice that the bytes run
    // out and not fail on a huge allocation.
    many.boneCount = 0x7FFFFFFF;
    std::string huge_keyframes = good;
    // The count after the header becomes 0x0FFFFFFF, low byte first. Multiplied by the size of a
    // keyframe it no longer fits 32 bits, so a size worked out there could wrap and seem to fit.
    huge_keyframes[12] = '\xFF';
    huge_keyframes[13] = '\xFF';
    huge_keyframes[14] = '\xFF';
    huge_keyframes[15] = '\x0F';
    std::string wrong_tag = good;
    wrong_tag[0] = 'x';
    std::string wrong_bone_tag = good;
    wrong_bone_tag[good.size() - 1] = 'x';
    const Case cases[] = {
        {"empty", "", "Unexpected end of source. File:bad.anim"},
        {"header cut", good.substr(0, 11), "Unexpected end of source. File:bad.anim"},
        {"wrong tag", wrong_tag, "Invalid resource format. File:bad.anim"},
        {"more bones than bytes", many.bytes(), "Unexpected end of source. File:bad.anim"},
        {"more keyframes than bytes", huge_keyframes, "Unexpected end of source. File:bad.anim"},
        {"keyframes cut", good.substr(0, 12 + 8 + 100), "Unexpected end of source. File:bad.anim"},
        {"bone tag missing", good.substr(0, good.size() - 4), "Unexpected end of source. File:bad.anim"},
        {"bone tag wrong", wrong_bone_tag, "Invalid resource format. File:bad.anim"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sized to the byte, so that a read past the end leaves the allocation, where a memory
        // checker can see it.
        std::vector<std::uint8_t> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(thrown([&] { cAnimation animation(exact.data(), exact.size(), "bad.anim"); }), c.message);
    }
}

TEST(Animations, ResourceManagerLoadsAnimationsByPath)
{
    test::FakeFileManager files;
    Engine::cResourceManager resources;
    cAnimation::registerLoader(resources);
    files.addShipped("models/arm.anim", slide(2.0f).bytes());
    cAnimation* animation = cAnimation::get(resources, "Models/Arm.anim");
    EXPECT_EQ(animation->getKind(), Engine::ResourceKind::kAnimation);
    EXPECT_EQ(animation->getBoneCount(), 1u);
    // The same object comes back for a path in other case, so both spellings share one cache
    // entry.
    EXPECT_EQ(resources.get("models/arm.anim"), animation);
    // Three bytes do not fill the header, and the message must carry the path that was asked for.
    files.addShipped("models/cut.anim", std::string("nor"));
    EXPECT_EQ(thrown([&] { cAnimation::get(resources, "models/cut.anim"); }),
              "Unexpected end of source. File:models/cut.anim");
}

} // namespace
