/*
 * Drives the sprinkler, pot, hose and fountain effects through small effect files and frames of
 * chosen length, then compares their drops with motion worked out in the tests. Each test writes a
 * file, builds the effect under the fixture's root, places and starts it, runs frames, and reads
 * the particle list. Random choices come from the generator the fixture seeds, so checks on them
 * use ranges or tolerances. Gravity is static per drop class, so loading another file for that
 * class changes it for every test step that follows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/cFountainEffect.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cPotWaterEffect.h"
#include "game/effects/cSprinkleEffect.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

class DropEffects : public effecttest::EffectTest
{
};

// One drop of the sprinkler's kind, flown frame by frame: Speed (10, 0), gravity (0, 80), a life of
// exactly 1 s, MaxScale absent (3), 4 x 4 at (0, 0); frames of 1/8 s.
TEST_F(DropEffects, ADropMovesVelocityFirstSwellsFadesAndFinishesAfterItsLife)
{
    auto* effect = new cSprinkleEffect(
        root, effectFile("drop", "Speed=\"10,0\" Gravity=\"0,80\" LiveTime=\"1,1\" RandAngle=\"0\" Frequency=\"1\""));
    effect->startCounted(1);
    frame(1); // the drop is born at (0, 0)
    ASSERT_EQ(effect->getParticleCount(), 1u);
    cWaterParticle* drop = effect->getParticles()[0];
    // The expected state starts from what the birth frame left, so the comparison does not depend
    // on how far that frame already moved the drop.
    Vector2 position = drop->getPosition();
    float age = drop->getAge();
    Vector2 speed = *drop->getSpeed();
    // Nine steps make 1.125 s, enough to pass the 1 s life; the check at the top stops earlier
    // once the age is past it, so a finished drop is never stepped again.
    for (int i = 1; i <= 9; ++i)
    {
        if (drop->getAge() > 1.0f)
            break;
        frame(125);
        const float dt = 0.125f;
        // Speed changes before position: from (10, 0) the first step gives speed (10, 10) and a
        // move of (1.25, 1.25). Updating position first would give no vertical move in that step.
        speed += Vector2(0.0f, 80.0f) * dt;
        position += speed * dt;
        age += dt;
        const float t = age;
        EXPECT_NEAR(drop->getPosition().x, position.x, 1e-3f) << "frame " << i;
        EXPECT_NEAR(drop->getPosition().y, position.y, 1e-3f) << "frame " << i;
        EXPECT_NEAR(drop->getSize().x, 4.0f * (1.0f + 2.0f * t), 1e-3f) << "MaxScale 3 by default";
        // Alpha stays at 1 for the first half of the life, then falls linearly: 0.5 at t = 0.75
        // and 0 at t = 1.
        EXPECT_NEAR(drop->getAlpha(), std::min(1.0f, 2.0f - 2.0f * t), 1e-4f) << "frame " << i;
        EXPECT_EQ(drop->isFinished(), age > 1.0f) << "age equal to life is not yet finished; frame " << i;
    }
    EXPECT_TRUE(drop->isFinished());
}

TEST_F(DropEffects, EachDropClassHasOneGravityTheLastFileLoadedSetsIt)
{
    auto* spray = new cSprinkleEffect(root, effectFile("a", "Gravity=\"0,100\""));
    auto* pot = new cPotWaterEffect(root, effectFile("b", "Gravity=\"0,300\""));
    EXPECT_EQ(cWaterParticle::s_gravity, Vector2(0.0f, 100.0f));
    // The effect is built only for its side effect on the static gravity; the pot file loaded in
    // between must not have touched the sprinkler's value.
    new cSprinkleEffect(root, effectFile("c", "Gravity=\"5,50\""));
    EXPECT_EQ(cWaterParticle::s_gravity, Vector2(5.0f, 50.0f)) << "the later file wins for the whole class";
    EXPECT_EQ(cPotWaterParticle::s_gravity, Vector2(0.0f, 300.0f)) << "another class keeps its own";
    (void)spray;
    (void)pot;
}

TEST_F(DropEffects, SprayDropsTurnWithinRandAngleAndLiveWithinLiveTime)
{
    auto* effect = new cSprinkleEffect(
        root, effectFile("spray", "Speed=\"0,-100\" LiveTime=\"0.5,0.8\" RandAngle=\"30\" Gravity=\"0,0\" Frequency=\"100\""));
    effect->setPosition(Vector2(50.0f, 60.0f));
    effect->start(0.0f);
    frame(100);
    // 100 drops a second over 0.1 s is about 10, so asking for 5 leaves room for the emission
    // timing.
    ASSERT_GE(effect->getParticleCount(), 5u);
    for (cWaterParticle* drop : effect->getParticles())
    {
        const Vector2 v = *drop->getSpeed();
        EXPECT_NEAR(v.length(), 100.0f, 1e-2f);
        // With y pointing down, atan2(x, -y) is the angle from straight up, the direction of
        // Speed. 0.0175 approximates the radians in a degree, so the limit is about 0.525.
        EXPECT_LE(std::fabs(std::atan2(v.x, -v.y)), 30.0f * 0.0175f + 1e-3f);
        EXPECT_GE(*drop->getLifeTime(), 0.5f);
        EXPECT_LE(*drop->getLifeTime(), 0.8f);
    }
}

TEST_F(DropEffects, PotDropsLeaveTheSpoutTipAlongTheSpoutAHundredAboveOrBelow)
{
    auto* effect = new cPotWaterEffect(
        root, effectFile("pot", "Speed=\"5\" RandAngle=\"0\" LiveTime=\"1,1\" Gravity=\"0,0\" Frequency=\"1\""));
    effect->setDeep(20.0f);
    struct Case
    {
        bool behind;
        float deep;
    };
    // The effect's deep is 20, so the expected values are 20 + 100 in front and 20 - 100 behind.
    for (const Case c : {Case{false, 120.0f}, Case{true, -80.0f}})
    {
        effect->setSpout(Vector2(10.0f, 10.0f), Vector2(12.0f, 11.0f), c.behind);
        // Calling createParticle directly leaves the drop in the test's hands, so each pass
        // deletes its own.
        cPotWaterParticle* drop = effect->createParticle();
        EXPECT_EQ(*drop->getSpeed(), Vector2(10.0f, 5.0f)) << "tip - base, times Speed";
        EXPECT_EQ(drop->getPosition(), Vector2(12.0f, 11.0f));
        EXPECT_FLOAT_EQ(drop->getDeep(), c.deep);
        delete drop;
    }
}

TEST_F(DropEffects, TheLeastLifeKeepsADropOfNoLifeFinite)
{
    // A zero life would make age divided by life infinite or NaN, which would spread into size and
    // alpha.
    auto* effect = new cSprinkleEffect(root, effectFile("zero", "Speed=\"10,0\" LiveTime=\"0,0\" Frequency=\"1\""));
    effect->startCounted(1);
    frame(1);
    ASSERT_EQ(effect->getParticleCount(), 1u);
    cWaterParticle* drop = effect->getParticles()[0];
    frame(5);
    EXPECT_TRUE(std::isfinite(drop->getSize().x));
    EXPECT_TRUE(std::isfinite(drop->getAlpha()));
}

// ---- the hose ---------------------------------------------------------------------------------------

class HoseJet : public effecttest::EffectTest
{
protected:
    // The target lies about 141.4 from the nozzle, the distance behind the flight times in the
    // tests below. Rear, nozzle and target are kept apart because a hose with two of them
    // coinciding makes no drop.
    cHoseEffect* makeHose(const std::string& keys)
    {
        auto* hose = new cHoseEffect(root, effectFile("hose", keys));
        hose->setRearPoint(Vector2(-10.0f, 0.0f));
        hose->setNozzlePoint(Vector2(0.0f, 0.0f));
        hose->setTargetPoint(Vector2(100.0f, 100.0f));
        return hose;
    }
};

TEST_F(HoseJet, DropsLandOnTheCircleRoundTheTargetWithinTheStepError)
{
    cHoseEffect* hose = makeHose("Speed=\"120,150\" DistortionRadius=\"6\" Frequency=\"1\"");
    hose->start(0.0f);
    frame(1);
    // Emission ends after one frame so that the list holds just the drop being followed.
    hose->stopEmitting();
    ASSERT_EQ(hose->getParticleCount(), 1u);
    cHoseWaterParticle* drop = hose->getParticles()[0];
    const Vector2 a(*drop->getAccelerationX(), *drop->getAccelerationY());
    const float flight = *drop->getLifeTime();
    Vector2 last = drop->getPosition();
    const float dt = 0.016f;
    // Steps only while the next one still fits in the flight time, so the drop is not read after
    // its life has run out.
    while (drop->getAge() + dt <= flight)
    {
        frame(16);
        last = drop->getPosition();
    }
    // Velocity-first steps overshoot by about a x T x dt / 2; the last frame stops up to one step short.
    const float error = a.length() * flight * dt / 2.0f + (150.0f + a.length() * flight) * dt + 1.0f;
    // The landing point's angle on the circle is random, so only its distance from the target can
    // be checked.
    const float from_target = (last - Vector2(100.0f, 100.0f)).length();
    EXPECT_NEAR(from_target, 6.0f, error);
}

TEST_F(HoseJet, TheJetThrowsTwiceItsFrequencyADropKeepsItsLaunch)
{
    cHoseEffect* hose = makeHose("Speed=\"10,10\" DistortionRadius=\"0\" Frequency=\"10\"");
    hose->start(0.0f);
    frame(1);
    cHoseWaterParticle* first = hose->getParticles()[0];
    const Vector2 launched = *first->getSpeed();
    const float launched_acceleration = *first->getAccelerationX();
    EXPECT_FLOAT_EQ(*first->getLifeTime(), std::sqrt(2.0f) * 10.0f) << "straight distance at the launch speed";
    hose->setNozzlePoint(Vector2(30.0f, 0.0f));
    // The first drop lives about 14 s, so its pointer is still good after this second of frames.
    frames(40, 25); // one second
    EXPECT_NEAR(static_cast<float>(hose->getParticleCount()), 22.0f, 2.0f) << "about twice 10 a second";
    EXPECT_NE(*first->getSpeed(), launched);
    EXPECT_FLOAT_EQ(*first->getAccelerationX(), launched_acceleration) << "moving the nozzle leaves a drop alone";
}

struct NoDropCase
{
    const char* name;
    Vector2 rear;
    Vector2 nozzle;
    Vector2 target;
    const char* speed;
};

class HoseWithoutFlight : public HoseJet, public ::testing::WithParamInterface<NoDropCase>
{
};

TEST_P(HoseWithoutFlight, MakesNoDrop)
{
    const NoDropCase& c = GetParam();
    cHoseEffect* hose = makeHose(std::string("Speed=\"") + c.speed + "\" DistortionRadius=\"0\" Frequency=\"50\"");
    hose->setRearPoint(c.rear);
    hose->setNozzlePoint(c.nozzle);
    hose->setTargetPoint(c.target);
    hose->start(0.0f);
    // At twice the frequency, 0.15 s would give about 15 drops, so a count of zero is not a matter
    // of timing.
    frames(3, 50);
    EXPECT_EQ(hose->getParticleCount(), 0u);
    EXPECT_TRUE(Engine::cView::exists(hose)) << "the hose never deletes itself";
}

// Each row breaks one condition of a flight: no distance to cover, no direction to leave in, or no
// positive speed to divide the distance by.
const NoDropCase kNoDropCases[] = {
    {"NozzleOnTheTarget", Vector2(-1.0f, 0.0f), Vector2(5.0f, 5.0f), Vector2(5.0f, 5.0f), "100,100"},
    {"RearOnTheNozzle", Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(50.0f, 0.0f), "100,100"},
    {"NoSpeed", Vector2(-1.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(50.0f, 0.0f), "0,0"},
    {"NegativeSpeed", Vector2(-1.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(50.0f, 0.0f), "-20,-10"},
};
// The names become part of the test names, so they must be unique and contain no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, HoseWithoutFlight, ::testing::ValuesIn(kNoDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoseJet, StoppedTheDropsInFlightFinish)
{
    cHoseEffect* hose = makeHose("Speed=\"400,400\" DistortionRadius=\"0\" Frequency=\"20\"");
    hose->start(0.0f);
    // The flight takes 141.4 / 400, about 0.35 s. After 0.2 s every drop is still in the air, and
    // the further 1 s below outlasts them all.
    frames(4, 50);
    hose->stopEmitting();
    ASSERT_GT(hose->getParticleCount(), 0u);
    frames(20, 50);
    EXPECT_EQ(hose->getParticleCount(), 0u);
    EXPECT_TRUE(Engine::cView::exists(hose));
}

// ---- the fountain -------------------------------------------------------------------------------------

TEST_F(DropEffects, TheFountainSpreadsDropsOverAllFourSlots)
{
    // Only one channel is described, so its upward speed marks the drops that went through it; the
    // y < -1 test below separates them from the rest.
    const std::string channels = "<Channels>"
                                 "<C BaseSpeed=\"0,-50\" SpeedRandomAngle=\"0\" SpeedPeriod=\"1\" SpeedMinMax=\"0.5,2\" "
                                 "LifeTimeInterval=\"1,2\"/></Channels>";
    auto* fountain = new cFountainEffect(root, effectFile("fountain", "position=\"40,50\" Frequency=\"200\"", channels));
    EXPECT_EQ(fountain->getPosition(), Vector2(40.0f, 50.0f));
    EXPECT_FLOAT_EQ(fountain->getChannel(0).speedFactor, 0.5f) << "the lower factor until the first frame";
    fountain->start(0.0f);
    // One frame both moves the speed factor and emits. Drops at -50 rather than -25 show that the
    // factor went from 0.5 to 1 before they were made.
    frame(200);
    int through_channel = 0;
    const int total = static_cast<int>(fountain->getParticleCount());
    for (cFountainParticle* drop : fountain->getParticles())
        if (drop->getSpeed()->y < -1.0f)
        {
            ++through_channel;
            EXPECT_FLOAT_EQ(drop->getSpeed()->y, -50.0f) << "BaseSpeed exactly once the first frame ran";
        }
    EXPECT_FLOAT_EQ(fountain->getChannel(0).speedFactor, 1.0f);
    ASSERT_GT(total, 20);
    // About 40 drops are expected from 200 a second over 0.2 s; one slot in four should take about
    // 10, and the tolerance accepts 4 to 16.
    EXPECT_NEAR(static_cast<float>(through_channel) / static_cast<float>(total), 0.25f, 0.15f);
}

} // namespace
