/*
 * Draws particle effects through OpenGL at known points and judges them by the colours read back
 * from the frame. The fixture seeds the game's random numbers and builds a view tree under one
 * root, which the tests fill with effects and advance by frames given in milliseconds. The first
 * test stops all motion through its effect files, so single pixels can be checked. The second lets
 * comets and a money text move for 0.3 seconds and searches small boxes round the places where
 * they should be.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/cView.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/cAwardEffect.h"
#include "game/effects/cComet.h"
#include "game/effects/cFlyText.h"
#include "game/effects/cGlowEffect.h"
#include "game/effects/LooseEffects.h"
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
        // A fixed seed makes the random choices of the effects repeat from run to run, so the
        // pixels checked do not depend on chance.
        seedGameRandom(1);
        root = new Engine::cView(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override
    {
        // The order matters: the root goes first with the views under it, then the effects that
        // hang under no parent, then whatever is still queued for deletion. The base class comes
        // last, so the screen it set up is still there while the views are destroyed.
        delete root;
        deleteLooseEffects();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
    }

    Engine::cView* root = nullptr;
};

TEST_F(EffectsOnScreen, DrawsASprayDropASparkleAndABurstLeafFromTheShippedPictures)
{
    // Zero speed and gravity keep the drop at its start. LiveTime has equal limits, so chance has
    // no say in it, and the drop outlasts the two short frames of the test.
    files.addShipped("effects/still_drop.xml",
                     "<E Visible=\"1\" Enable=\"1\" Picture=\"effects/drop.png\" size=\"24,32\" Speed=\"0,0\" "
                     "LiveTime=\"50,50\" MaxScale=\"1\" Gravity=\"0,0\" Frequency=\"1\"/>");
    // The entry for product 1 with its single stage answers the setup(1, 0, ...) call below.
    // Radius 0 puts the sparkle on the given point, and equal start and target colours keep it
    // white however old it is.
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
    // The prototype is only copied from, so it is stopped and disabled to keep it from adding
    // sparkles of its own. The copy therefore has to be given its parent and enabled before it is
    // started.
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
    // The counts are asserted before any pixel is read, so a missing particle fails here and not
    // as a puzzling colour.
    ASSERT_EQ(spray->getParticleCount(), 1u);
    ASSERT_EQ(sparkles->getParticleCount(), 1u);

    const std::array<int, 3> drop = pixel(200, 300);
    // Blue is compared with red and not with a fixed value: a red of 40 asks for a blue above 100.
    EXPECT_GT(drop[2], drop[0] + 60) << "the drop is water blue";
    const std::array<int, 3> sparkle = pixel(400, 300);
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(sparkle[c], 150) << "the sparkle is light, channel " << c;
    const std::array<int, 3> leaf = pixel(596, 296);
    // The colour table holds only FFFF0000, opaque red, so red must be strong while green and blue
    // stay low.
    EXPECT_GT(leaf[0], 150) << "the leaf takes the red of its colour table";
    EXPECT_LT(leaf[1], 60);
    EXPECT_LT(leaf[2], 60);
}

class CelebrationOnScreen : public EffectsOnScreen
{
protected:
    // Whether some pixel of the box round (x, y) passes the test.
    template <class Test> bool anyPixelAround(int x, int y, int half, Test&& test)
    {
        std::vector<std::uint8_t> rgba;
        // A failed read or a short buffer counts as no match, so the caller's EXPECT_TRUE fails
        // and nothing is read past the end of the data.
        if (!graphics->getDevice().readPixels(0, 0, 800, 600, rgba) || rgba.size() < std::size_t(800) * 600 * 4)
            return false;
        // The box is cut off at the edges of the 800 by 600 screen, which keeps the index below
        // inside the buffer. Round (400, 300) with a half of 8 it spans 392 to 408 and 292 to 308,
        // both ends included.
        for (int py = std::max(0, y - half); py <= std::min(599, y + half); ++py)
            for (int px = std::max(0, x - half); px <= std::min(799, x + half); ++px)
            {
                const std::uint8_t* p = &rgba[(std::size_t(py) * 800 + std::size_t(px)) * 4];
                if (test(std::array<int, 3>{p[0], p[1], p[2]}))
                    return true;
            }
        return false;
    }
};

TEST_F(CelebrationOnScreen, TheShippedBurstFliesCometsWithTailsAndAMoneyTextRisesBesideIt)
{
    const std::filesystem::path data(FARM_DATA_DIR);
    // Each pair holds the name under which the file is registered and its path in the data folder.
    // They can differ in the case of a letter, as with Effects and effects, which a case-sensitive
    // file system would not forgive.
    const char* const shipped[][2] = {
        {cAwardEffect::kFile, "effects/AwardEffect.xml"},
        {cComet::kTailFile, "effects/AwardTail.xml"},
        {cGlowEffect::kFile, "effects/GlowEffect.xml"},
        {"Effects/FlyTextIncome.xml", "effects/FlyTextIncome.xml"},
    };
    for (const auto& [asked, on_disk] : shipped)
        files.addShipped(asked, test::readFile(data / on_disk));
    for (const char* name : {"effects/comet.png", "effects/tail_spark.png", "effects/glow.png", "effects/coin.png",
                             "fonts/normal.fnt", "fonts/normal.png"})
        files.addShipped(name, test::readFile(data / name));

    auto* burst = new cAwardEffect(nullptr, Vector2(400.0f, 300.0f));
    ASSERT_EQ(burst->getCometCount(), 9u);
    auto* money = new cFlyText(root, "Effects/FlyTextIncome.xml");
    money->setText(L"125");
    // Six frames of 50 ms make the 0.3 seconds that the expected height of the comet is worked out
    // for.
    for (int i = 0; i < 6; ++i)
        frame(50);
    ASSERT_TRUE(Engine::cView::exists(burst));

    // Ranges and not exact colours, since blending shifts the values. The light test takes the sum
    // of the channels: a grey of 110 gives 330 and passes, one of 90 gives 270 and does not.
    auto gold = [](const std::array<int, 3>& p) { return p[0] > 200 && p[1] > 140 && p[1] < 215 && p[2] < 80; };
    auto light = [](const std::array<int, 3>& p) { return p[0] + p[1] + p[2] > 300; };
    auto green = [](const std::array<int, 3>& p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; };
    // The second comet climbs straight up: 320 a second less its fall.
    const Vector2 head = burst->getComet(1)->getPosition();
    // With t = 0.3 this is 300 - 96 + 12.6 = 216.6; y grows downward, so climbing makes it
    // smaller.
    EXPECT_NEAR(head.y, 300.0f - 320.0f * 0.3f + 140.0f * 0.09f, 0.5f);
    EXPECT_TRUE(anyPixelAround(int(head.x), int(head.y), 3, gold))
        << "the comet's golden head";
    EXPECT_TRUE(anyPixelAround(400, 300, 8, light))
        << "the tails' sparks where the burst began";
    // The comet is climbing, so its tail is looked for 15 pixels below the head.
    EXPECT_TRUE(anyPixelAround(int(head.x), int(head.y) + 15, 6, light))
        << "the tail behind the comet";
    const Vector2 text = money->getPosition();
    EXPECT_TRUE(anyPixelAround(int(text.x), int(text.y) + 4, 14, green))
        << "the green money text";
    EXPECT_TRUE(anyPixelAround(int(text.x) - 14, int(text.y), 6, gold))
        << "its coin";
}

} // namespace
