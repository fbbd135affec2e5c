/*
 * Plays effects from files registered in the fixture and checks in which frame each one deletes
 * itself, or that it stays. The effects read their settings by file name, so each test registers
 * its files before it constructs an effect, except the one that leaves them out on purpose. A
 * count of live views taken before construction is compared with a later one to show that nothing
 * is left behind. The last test runs the same check on the game's real data files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cDestroyEffect.h"
#include "game/effects/cDieEffect.h"
#include "game/effects/cDigEffect.h"
#include "game/effects/cMowEffect.h"
#include "game/effects/cSowEffect.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

using effecttest::EffectTest;

struct sOneShotCase
{
    // Becomes the test's name in the generator below, so it must be unique and hold only letters,
    // digits and underscores, as gtest requires.
    const char* name;
    const char* file;
    // Extra keys of the file.
    const char* keys;
    std::function<Engine::cControl*(Engine::cView*)> make;
    // The update (of 0.25 s frames) after which the effect is gone; 0: it stays.
    int gone_after;
};

// Serves both TEST_P and TEST_F. The TEST_F tests have no parameter, and calling GetParam() in one
// of them would abort.
class OneShotEffects : public EffectTest, public testing::WithParamInterface<sOneShotCase>
{
};

TEST_P(OneShotEffects, EndWhenTheirFileSays)
{
    const sOneShotCase& c = GetParam();
    // The case's keys land in the same element as the fixed ones, so they must not repeat one of
    // those: XML forbids duplicate attributes.
    files.addShipped(c.file, std::string("<E Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" size=\"4,4\" "
                                         "anim_length=\"1.0\" ") +
                                 c.keys + "/>");
    // The wither animation runs in the absolute pass, which the parent passes down.
    root->absoluteEnable();
    const std::size_t before = liveViews();
    Engine::cControl* effect = c.make(root);
    // An effect that should stay is watched for 12 updates, which is 3 s or three times the
    // animation length in its file.
    const int updates = c.gone_after ? c.gone_after : 12;
    for (int i = 1; i <= updates; ++i)
    {
        // The check before each frame catches an effect that ends too early. Once it has ended the
        // pointer dangles, so it may be passed to exists() but not dereferenced.
        EXPECT_TRUE(Engine::cView::exists(effect)) << "before update " << i;
        frame(250);
    }
    if (c.gone_after)
    {
        EXPECT_FALSE(Engine::cView::exists(effect));
        EXPECT_EQ(liveViews(), before);
    }
    else
    {
        EXPECT_TRUE(Engine::cView::exists(effect));
    }
}

// With a length of 1.0 s and frames of 0.25 s, the fourth update reaches the end: 4 x 0.25 = 1.0.
// ChangeLevel is expected to go one update later, in the fifth. Die ends when its file plays the
// animation with looping off, and DieStill shows that without those keys it stays. Dig and Mow
// play their animation but are not removed by it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneShotEffects,
    testing::Values(
        sOneShotCase{"ChangeLevel", cChangeLevelEffect::kFile, "",
                     [](Engine::cView* parent) { return new cChangeLevelEffect(parent); }, 5},
        sOneShotCase{"Destroy", cDestroyEffect::kFile, "",
                     [](Engine::cView* parent) { return new cDestroyEffect(parent, Vector2(5.0f, 6.0f)); }, 4},
        sOneShotCase{"Sow", cSowEffect::kFile, "",
                     [](Engine::cView* parent) { return new cSowEffect(parent, Vector2(5.0f, 6.0f)); }, 4},
        sOneShotCase{"Die", cDieEffect::kFile, "AbsoluteEnable=\"1\" PlayAnimation=\"1\" anim_loop=\"0\"",
                     // Its animation advances once a frame (in the absolute pass, not again in the
                     // update): 0.25, 0.5, 0.75 and then 1.0 s, the length its file gives.
                     [](Engine::cView* parent) { return new cDieEffect(parent); }, 4},
        sOneShotCase{"DieStill", cDieEffect::kFile, "AbsoluteEnable=\"1\"",
                     [](Engine::cView* parent) { return new cDieEffect(parent); }, 0},
        sOneShotCase{"Dig", cDigEffect::kFile, "PlayAnimation=\"1\"",
                     [](Engine::cView* parent) { return new cDigEffect(parent, Vector2(), 0.0f); }, 0},
        sOneShotCase{"Mow", cMowEffect::kFile, "PlayAnimation=\"1\"",
                     [](Engine::cView* parent) { return new cMowEffect(parent, Vector2(), 0.0f); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneShotEffects, AreMovedToTheirSpotAndTheWorkAnimationsDrawAboveThePlot)
{
    files.addShipped(cSowEffect::kFile, "<E Visible=\"1\" Enable=\"1\" size=\"4,4\"/>");
    files.addShipped(cDigEffect::kFile, "<E Visible=\"1\" Enable=\"1\" size=\"4,4\" deep=\"7\"/>");
    auto* sow = new cSowEffect(root, Vector2(30.0f, 40.0f));
    auto* dig = new cDigEffect(root, Vector2(10.0f, 20.0f), 5.0f);
    EXPECT_EQ(sow->getPosition(), Vector2(30.0f, 40.0f));
    EXPECT_EQ(dig->getPosition(), Vector2(10.0f, 20.0f));
    // The depth is one above the 5 passed in, and the 7 in the file does not win.
    EXPECT_FLOAT_EQ(dig->getDeep(), 6.0f);
}

TEST_F(OneShotEffects, AnAnimationLengthOfZeroEndsInTheFirstUpdate)
{
    files.addShipped(cChangeLevelEffect::kFile, "<E Visible=\"1\" Enable=\"1\" anim_length=\"0\"/>");
    files.addShipped(cDestroyEffect::kFile, "<E Visible=\"1\" Enable=\"1\" anim_length=\"0\"/>");
    auto* level = new cChangeLevelEffect(root);
    auto* destroyed = new cDestroyEffect(root, Vector2());
    frame(20);
    EXPECT_FALSE(Engine::cView::exists(level));
    EXPECT_FALSE(Engine::cView::exists(destroyed));
}

// No file is registered here, so the effects get no length from one. They must still be gone
// within 8 x 0.25 = 2 s.
TEST_F(OneShotEffects, AMissingFileLeavesAnEffectThatStillEnds)
{
    const std::size_t before = liveViews();
    new cSowEffect(root, Vector2());
    new cChangeLevelEffect(root);
    frames(8, 250);
    EXPECT_EQ(liveViews(), before);
}

} // namespace

namespace
{

TEST_F(OneShotEffects, TheShippedSelfEndingAnimationsEndWithoutComplaint)
{
    const std::string data = FARM_DATA_DIR;
    for (const char* name : {"effects/ChangeLevelEffect.xml", "effects/DestroyEffect.xml", "effects/SowEffect.xml",
                             "effects/DieEffect.xml", "effects/change_level.png", "effects/destroy.png",
                             "effects/sow.png", "effects/die.png"})
        files.addShipped(name, test::readFile(data + "/" + name));
    root->absoluteEnable();
    // Set up before the effects are made, so that complaints raised while they load their files
    // are captured as well as those from playing.
    uitest::ErrorLogCapture errors;
    const std::size_t before = liveViews();
    new cChangeLevelEffect(root);
    new cDestroyEffect(root, Vector2(300.0f, 200.0f));
    new cSowEffect(root, Vector2(200.0f, 300.0f));
    new cDieEffect(root);
    // Shows that each constructor added one view. Without this, the final count would also match
    // if nothing had been created.
    EXPECT_EQ(liveViews(), before + 4);
    // Each plays under a second.
    frames(25, 50);
    EXPECT_EQ(liveViews(), before);
    EXPECT_EQ(errors.text(), "");
}

} // namespace
