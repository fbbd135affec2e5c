#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/ui/cView.h"
#include "game/core/GameRandom.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "game/effects/cSprinkleEffect.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped particle pictures drawn by OpenGL: a spray drop, a growth sparkle and a burst leaf, each
// held still at a known point so that its pixels can be read back.
class EffectsOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        for (const char* picture : {"effects/drop.png", "effects/sparkle.png", "effects/leaf.png"})
            files.addShipped(picture, test::readFile(std::filesystem::path(FARM_DATA_DIR) / picture));
        seedGameRandom(1);
        root = new Engine::cView(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override
    {
        delete root;
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
    }

    Engine::cView* root = nullptr;
};

TEST_F(EffectsOnScreen, DrawsASprayDropASparkleAndABurstLeafFromTheShippedPictures)
{
    files.addShipped("effects/still_drop.xml",
                     "<E Visible=\"1\" Enable=\"1\" Picture=\"effects/drop.png\" size=\"24,32\" Speed=\"0,0\" "
                     "LiveTime=\"50,50\" MaxScale=\"1\" Gravity=\"0,0\" Frequency=\"1\"/>");
    files.addShipped("effects/still_sparkle.xml",
                     "<E Visible=\"1\" Enable=\"1\" Picture=\"effects/sparkle.png\" size=\"32,32\" UpSpeed=\"0\" "
                     "AngleSpeed=\"0\" EffectLifeTime=\"0.05\"><Configs><C Product=\"1\"><Stages><S Radius=\"0\" "
                     "Color=\"FFFFFFFF\" TargetColor=\"FFFFFFFF\" Live=\"50,50\"/></Stages></C></Configs></E>");
    files.addShipped("effects/still_leaf.xml",
                     "<E Visible=\"1\" Enable=\"1\" Picture=\"effects/leaf.png\" size=\"32,32\" Amount=\"1\" "
                     "EffectLifeTime=\"50\" a_ellipse=\"0\" b_ellipse=\"0\" WaitTimeLimits=\"50,50\" "
                     "RadiusMultLimits=\"1,1\"><ColorTable><E Color=\"FFFF0000\"/></ColorTable></E>");

    auto* spray = new cSprinkleEffect(root, "effects/still_drop.xml");
    spray->setPosition(Vector2(200.0f, 300.0f));
    spray->startCounted(1);
    auto* prototype = new cGrowEffect(root, "effects/still_sparkle.xml");
    prototype->stopEmitting();
    prototype->disable();
    auto* sparkles = new cGrowEffect(*prototype);
    sparkles->setParent(root);
    sparkles->enable();
    sparkles->setup(1, 0, Vector3(400.0f, 300.0f, 5.0f));
    sparkles->start(0.0f);
    auto* burst_prototype = new cMowProductEffect(root, "effects/still_leaf.xml");
    burst_prototype->disable();
    auto* burst = new cMowProductEffect(*burst_prototype);
    burst->setParent(root);
    burst->enable();
    burst->launch(Vector2(600.0f, 300.0f), 5.0f);
    frame(10);
    frame(10);
    ASSERT_EQ(spray->getParticleCount(), 1u);
    ASSERT_EQ(sparkles->getParticleCount(), 1u);

    const std::array<int, 3> drop = pixel(200, 300);
    EXPECT_GT(drop[2], drop[0] + 60) << "the drop is water blue";
    const std::array<int, 3> sparkle = pixel(400, 300);
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(sparkle[c], 150) << "the sparkle is light, channel " << c;
    const std::array<int, 3> leaf = pixel(596, 296);
    EXPECT_GT(leaf[0], 150) << "the leaf takes the red of its colour table";
    EXPECT_LT(leaf[1], 60);
    EXPECT_LT(leaf[2], 60);
}

} // namespace
