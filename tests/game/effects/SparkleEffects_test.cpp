/*
 * Loads small XML descriptions of four sparkle and flight effects, runs them frame by frame and
 * checks where their particles are, what colour they have, how many there are and when they end. A
 * test first registers the XML text, then builds the effect from it and starts it, because the
 * settings and the reports about bad ones come from loading. Growth sparkles and harvest bursts
 * are started on a copy of a loaded prototype, while the new-item sparkles and the flying tool are
 * built directly. Ownership differs: a burst and a new-item effect delete themselves when done, a
 * finished growth effect stays for its owner, and the flying tool hides and can fly again. The
 * flight tests also share the global game state, which they reset before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/state/sGameState.h"
#include "game/effects/cFlyEffect.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/effects/cSprinkleEffect.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

// The harvest and tool fixtures below derive from this one, so whatever is added here reaches
// their tests too.
class SparkleEffects : public effecttest::EffectTest
{
protected:
    // Growth sparkles of product 3 at stage 2 (and a plain stage 0 for every other product).
    std::string growFile(const std::string& extra = "")
    {
        // The two empty stages put the described one at index 2, the stage the tests ask for.
        // ECoeff 0.5 makes the ellipse half as high as it is wide, so Radius 20 gives semi-axes of
        // 20 and 10. The extra text is added to the root attributes and needs no leading space.
        return effectFile("grow", "UpSpeed=\"-10\" AngleSpeed=\"3\" ECoeff=\"0.5\" EffectLifeTime=\"0.5\" " + extra,
                          "<Configs><C Product=\"3\"><Stages><S/><S/>"
                          "<S Radius=\"20\" RadiusSpeed=\"0\" Color=\"FF000000\" TargetColor=\"FFFF8000\" Live=\"1,1\"/>"
                          "</Stages></C></Configs>");
    }
};

// ---- growth sparkles ------------------------------------------------------------------------------------

TEST_F(SparkleEffects, GrowSparklesCircleTheirEllipseInFrontAndBehindAndReachTheirTargetColour)
{
    // The prototype stops emitting so that the sparkles counted below come from the copy alone.
    auto* prototype = new cGrowEffect(root, growFile());
    prototype->stopEmitting();
    auto* sparkles = new cGrowEffect(*prototype);
    sparkles->setParent(root);
    sparkles->show();
    sparkles->enable();
    sparkles->setup(3, 2, Vector3(100.0f, 200.0f, 50.0f));
    sparkles->start(0.0f);
    EXPECT_FLOAT_EQ(sparkles->getPeriod(), 1.0f / 15.0f) << "a copy makes 15 a second";
    // At 1/15 s a sparkle, 100 ms holds one full period and a half. The two sparkles asked for
    // next therefore include one made at the start, without waiting a period.
    frame(100);
    ASSERT_GE(sparkles->getParticleCount(), 2u);
    bool in_front = false;
    bool behind = false;
    for (int i = 0; i < 8; ++i)
    {
        frame(100);
        for (cGrowParticle* sparkle : sparkles->getParticles())
        {
            if (sparkle->getAge() == 0.0f)
                continue; // placed by its first update
            const Vector3 centre = sparkle->getCentre();
            const float r = *sparkle->getRadius();
            const Vector2 p = sparkle->getPosition();
            // Dividing the offset by the semi-axes, r across and half of r down, turns the ellipse
            // into a unit circle, so the squares must add up to 1. With r = 20 a sparkle right at
            // the bottom has dy = 10 / 10 = 1 and dx = 0.
            const float dx = (p.x - centre.x) / r;
            const float dy = (p.y - centre.y) / (0.5f * r);
            EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-3f) << "on its ellipse";
            // Depth moves with the height on the screen: a sparkle 10 below the centre is also 10
            // deeper in value than the centre. That is what makes the lower half of the circle
            // pass in front and the upper half behind.
            EXPECT_NEAR(sparkle->getDeep() - centre.z, p.y - centre.y, 1e-3f);
            // 50 is the depth given to setup. The margin of 0.1 keeps a sparkle at the far left or
            // right, level with the centre, from counting as either side through rounding.
            in_front |= sparkle->getDeep() > 50.0f + 0.1f;
            behind |= sparkle->getDeep() < 50.0f - 0.1f;
        }
    }
    EXPECT_TRUE(in_front && behind);
    // The pointer is still read after the frame that finishes the sparkle, so a finished sparkle
    // has to stay alive at least until that frame is over.
    cGrowParticle* sparkle = sparkles->getParticles().front();
    while (!sparkle->isFinished())
        frame(50);
    // FFFF8000 has red 255 / 255 = 1 and green 128 / 255, about 0.5. Frames of 50 ms are a
    // twentieth of a one second life, so the last colour may be a step short of the target; 0.06
    // allows for that.
    EXPECT_NEAR(sparkle->getCurrentColor().r, 1.0f, 0.06f) << "the target colour at the end of its life";
    EXPECT_NEAR(sparkle->getCurrentColor().g, 0.5f, 0.06f);
}

TEST_F(SparkleEffects, GrowSparklesStopAfterTheirLifeTimeAndAreThenFinished)
{
    auto* prototype = new cGrowEffect(root, growFile());
    auto* sparkles = new cGrowEffect(*prototype);
    sparkles->setParent(root);
    sparkles->enable();
    sparkles->setup(3, 2, Vector3());
    sparkles->start(0.0f);
    frames(6, 100); // past EffectLifeTime 0.5
    // 600 ms have passed, beyond the half second of emission, so this count must stay as it is
    // from here on.
    const std::size_t made = sparkles->getEmittedCount();
    EXPECT_FALSE(sparkles->isFinished()) << "sparkles still fly";
    frames(3, 100);
    EXPECT_TRUE(sparkles->isEmitting()) << "endless: it keeps emitting, nothing comes";
    EXPECT_EQ(sparkles->getEmittedCount(), made);
    // The last sparkles are born by 0.5 s and live one second. At 0.9 s some are still in the air;
    // these ten frames lead to 1.9 s, when the last has gone. Being finished thus needs both the
    // end of emission and no sparkle left.
    frames(10, 100);
    EXPECT_TRUE(sparkles->isFinished());
    EXPECT_TRUE(Engine::cView::exists(sparkles)) << "its plot deletes it";
}

TEST_F(SparkleEffects, GrowTableEntriesOutsideTheTableAreSkippedAndReported)
{
    // The capture has to exist before the effect, since the bad entries are reported while the
    // constructor reads the file.
    const uitest::ErrorLogCapture log;
    // Products 69 and -1 lie outside the table, and product 2 lists six stages where five fit. The
    // sixth, with Radius 9, is dropped, while the first keeps its Radius 1: one bad entry doesn't
    // discard the good ones beside it.
    auto* effect = new cGrowEffect(
        root, effectFile("grow_bad", "EffectLifeTime=\"1\"",
                         "<Configs><C Product=\"69\"/><C Product=\"-1\"/><C Product=\"2\"><Stages>"
                         "<S Radius=\"1\"/><S/><S/><S/><S/><S Radius=\"9\"/></Stages></C></Configs>"));
    EXPECT_TRUE(log.mentions("69")) << log.text();
    EXPECT_TRUE(log.mentions("more than five stages")) << log.text();
    EXPECT_FLOAT_EQ(effect->getConfig(2).Radius[0], 1.0f);
    // Stages run from 0 to 4, so 5 is the first index past the end. It must be refused before the
    // table is read, and createParticle then returns null, which its callers have to expect.
    effect->setup(3, 5, Vector3());
    EXPECT_TRUE(log.mentions("stage 5")) << log.text();
    EXPECT_TRUE(effect->isFinished()) << "a stage outside the table makes nothing and is done";
    EXPECT_EQ(effect->createParticle(), nullptr);
}

// ---- the harvest burst ----------------------------------------------------------------------------------

class HarvestBurst : public SparkleEffects
{
protected:
    // Passing an empty second argument leaves out the colour table, which the white burst test
    // relies on.
    std::string burstFile(const std::string& keys, const std::string& colours = "<ColorTable><E Color=\"FFFF0000\"/>"
                                                                                "<E Color=\"FF00FF00\"/></ColorTable>")
    {
        return effectFile("burst", keys, colours);
    }
    cMowProductEffect* launchCopy(cMowProductEffect& prototype)
    {
        // The copy takes its settings from the prototype, so no file is read here. The caller must
        // not delete the burst, because it removes itself once its bits are gone, and should ask
        // cView::exists before using the pointer after later frames.
        auto* burst = new cMowProductEffect(prototype);
        burst->setParent(root);
        burst->enable();
        burst->launch(Vector2(300.0f, 200.0f), 40.0f);
        return burst;
    }
};

TEST_F(HarvestBurst, LaunchMakesAmountBitsAtOnceThatCircleThenSpiralOutAndTheBurstDeletesItself)
{
    // Counted before the first view is made, so that the equal count at the end proves that the
    // burst and its seven bits were all released.
    const std::size_t before = liveViews();
    // Both ends of each limit pair are equal, which leaves the random choice a single value: a bit
    // waits 0.25 s and then expands for 0.5 s. Without that the frame lengths below could not be
    // matched to the phases.
    auto* prototype = new cMowProductEffect(
        root, burstFile("Amount=\"7\" EffectLifeTime=\"1\" a_ellipse=\"20\" b_ellipse=\"10\" WaitTimeLimits=\"0.25,0.25\" "
                        "ExpandTimeLimits=\"0.5,0.5\" WaitRotationLimits=\"90,90\" ExpandRotationLimits=\"90,90\" "
                        "ScaleSpeedLimits=\"1,1\" RadiusMultLimits=\"1,1\""));
    prototype->disable();
    cMowProductEffect* burst = launchCopy(*prototype);
    ASSERT_EQ(burst->getParticleCount(), 7u);
    for (cMowProductParticle* bit : burst->getParticles())
    {
        const Vector2 p = bit->getPosition() - Vector2(300.0f, 200.0f);
        // The bits start on the ellipse with semi-axes 20 and 10 round the launch point, so the
        // scaled squares add up to 1 before any frame has run.
        EXPECT_NEAR((p.x / 20.0f) * (p.x / 20.0f) + (p.y / 10.0f) * (p.y / 10.0f), 1.0f, 1e-3f);
        const DXColor c = bit->getColor();
        // Compared exactly: at launch a bit has the unchanged table colour of its own index, with
        // no fading applied yet.
        EXPECT_TRUE(c == bit->getColorTable()[static_cast<std::size_t>(bit->getColorIndex())]);
    }
    cMowProductParticle* bit = burst->getParticles().front();
    // Two frames of 0.125 s use up the 0.25 s wait exactly. Both numbers are exact in binary,
    // which is why the wait time can be compared with 0 below without a tolerance.
    frame(125);
    EXPECT_EQ(burst->getParticleCount(), 7u) << "no more come";
    EXPECT_FLOAT_EQ(bit->getSemiAxisA(), 20.0f) << "the first phase keeps the ellipse";
    const Vector2 before_end = bit->getPosition();
    frame(125); // the wait time runs out: nothing moves
    EXPECT_EQ(bit->getWaitTime(), 0.0f);
    EXPECT_EQ(bit->getPosition(), before_end);
    const Vector2 still = bit->getPosition();
    // The first frame of the second phase: the ellipse grows, the bit moves again and its fading
    // begins.
    frame(125);
    EXPECT_GT(bit->getSemiAxisA(), 20.0f) << "the second phase widens it";
    EXPECT_NE(bit->getPosition(), still);
    EXPECT_LT(bit->getAlpha(), 1.0f);
    // Two more seconds are well past the 0.5 s of expansion. From here the burst pointer may only
    // be passed to exists, not followed.
    frames(20, 100);
    EXPECT_FALSE(Engine::cView::exists(burst));
    EXPECT_TRUE(Engine::cView::exists(prototype));
    // The prototype was never launched and does not remove itself, so the test frees it before
    // counting the views.
    delete prototype;
    EXPECT_EQ(liveViews(), before);
}

TEST_F(HarvestBurst, ABurstWithoutColoursIsWhiteAndOneWithNoLifeMakesNothing)
{
    auto* white = new cMowProductEffect(root, burstFile("Amount=\"3\" EffectLifeTime=\"1\"", ""));
    white->disable();
    cMowProductEffect* burst = launchCopy(*white);
    ASSERT_EQ(burst->getParticleCount(), 3u);
    EXPECT_EQ(burst->getParticles()[0]->getColor().r, 1.0f);
    EXPECT_EQ(burst->getParticles()[0]->getColor().b, 1.0f);

    // With a life time of 0 the Amount of 3 is ignored at launch, and the empty burst still goes
    // away by itself on the next frame.
    auto* lifeless = new cMowProductEffect(root, effectFile("lifeless", "Amount=\"3\" EffectLifeTime=\"0\""));
    lifeless->disable();
    cMowProductEffect* none = launchCopy(*lifeless);
    EXPECT_EQ(none->getParticleCount(), 0u);
    frame(10);
    EXPECT_FALSE(Engine::cView::exists(none));
}

TEST_F(HarvestBurst, AHugeAmountIsCappedAndReported)
{
    const uitest::ErrorLogCapture log;
    auto* prototype = new cMowProductEffect(root, burstFile("Amount=\"100000000\" EffectLifeTime=\"1\""));
    // The limit is applied on loading, before any launch, so the hundred million bits are never
    // created. The report names the number from the file, not the capped one.
    EXPECT_EQ(prototype->getAmount(), cMowProductEffect::kMaxAmount);
    EXPECT_TRUE(log.mentions("100000000")) << log.text();
}

TEST_F(HarvestBurst, AMissingFileLeavesAnInertEffectAndIsReported)
{
    const uitest::ErrorLogCapture log;
    // A failed load doesn't throw: the constructor returns an effect that is hidden, and the
    // caller still gets a valid pointer.
    auto* effect = new cMowProductEffect(root, "effects/missing.xml");
    EXPECT_FALSE(effect->isVisible());
    EXPECT_TRUE(log.mentions("effects/missing.xml")) << log.text();
}

// ---- new-item sparkles ----------------------------------------------------------------------------------

TEST_F(SparkleEffects, NewItemEmittersStandEvenlyRoundTheBorderAndTheEffectEndsItself)
{
    const std::size_t before = liveViews();
    // The border of the 100 by 40 rectangle is 2 * (100 + 40) = 280 long, so four emitters stand
    // 70 apart. Zero gravity and zero angle spread leave SpeedModule as the one source of speed.
    effectFile("upavail", "Speed=\"0,0\" LiveTime=\"0.2,0.2\" Gravity=\"0,0\" RandAngle=\"0\" EmittersCount=\"4\" "
                          "SpeedModule=\"50\" ParticlesCount=\"3\" Frequency=\"20\"");
    auto* effect = new cNewControlEffect(root, RectF(0.0f, 0.0f, 100.0f, 40.0f), 7.0f, "effects/upavail.xml");
    ASSERT_EQ(effect->getEmitters().size(), 4u);
    const auto& points = effect->getEmitterPoints();
    // Distances along the border (clockwise from the top-left corner) are a quarter of it apart.
    auto along = [](const Vector2& p)
    {
        if (p.y == 0.0f)
            return p.x;
        if (p.x == 100.0f)
            return 100.0f + p.y;
        if (p.y == 40.0f)
            return 140.0f + (100.0f - p.x);
        return 240.0f + (40.0f - p.y);
    };
    // Adding 280 before fmod keeps the step positive where the border starts again: going from 250
    // to 40 gives -210 + 280 = 70.
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR(std::fmod(along(points[i]) - along(points[i - 1]) + 280.0f, 280.0f), 70.0f, 1e-3f);
    float farthest = 0.0f;
    for (const Vector2& p : points)
    {
        EXPECT_TRUE(p.x == 0.0f || p.x == 100.0f || p.y == 0.0f || p.y == 40.0f) << "on the border";
        farthest = std::max(farthest, (p - Vector2(50.0f, 20.0f)).length());
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        cSprinkleEffect* emitter = effect->getEmitters()[i];
        // The emitters themselves all stand in the centre of the rectangle; the border points
        // serve to set their speeds.
        EXPECT_EQ(emitter->getPosition(), Vector2(50.0f, 20.0f));
        EXPECT_FLOAT_EQ(emitter->getDeep(), 7.0f);
        const float distance = (points[i] - Vector2(50.0f, 20.0f)).length();
        // Speed is in proportion to the distance from the centre, and the farthest point gets the
        // full 50. Distance divided by speed is then the same for all four, farthest / 50.
        EXPECT_NEAR(emitter->getPrototype()->getSpeed()->length(), distance / farthest * 50.0f, 1e-3f);
    }
    // 1.5 s is ample for three sparkles at 20 a second that live 0.2 s. The count after it shows
    // that the four emitters went together with the effect.
    frames(30, 50);
    EXPECT_FALSE(Engine::cView::exists(effect));
    EXPECT_EQ(liveViews(), before);
}

TEST_F(SparkleEffects, NewItemSparklesWithHugeCountsAreCappedAndWithNoneEndAtOnce)
{
    const uitest::ErrorLogCapture log;
    // Counts may be written in hexadecimal: 0x10000 is 65536, which is how the report prints it.
    effectFile("huge", "EmittersCount=\"0x10000\" ParticlesCount=\"0xFFFFFFF\" Frequency=\"1\"");
    auto* huge = new cNewControlEffect(root, RectF(0.0f, 0.0f, 10.0f, 10.0f), 1.0f, "effects/huge.xml");
    EXPECT_EQ(huge->getEmittersCount(), cNewControlEffect::kMaxEmitters);
    EXPECT_TRUE(log.mentions("65536")) << log.text();
    // No frame has run, so the effect is still there and has to be deleted by hand.
    delete huge;

    // With no emitter there is nothing to wait for, so a single short frame is enough to end the
    // effect.
    effectFile("none", "EmittersCount=\"0\"");
    auto* none = new cNewControlEffect(root, RectF(0.0f, 0.0f, 10.0f, 10.0f), 1.0f, "effects/none.xml");
    frame(10);
    EXPECT_FALSE(Engine::cView::exists(none));

    effectFile("flat", "EmittersCount=\"3\" SpeedModule=\"40\"");
    // The rectangle has no size, so the farthest distance is 0 and scaling by it would be 0 / 0.
    // The speed must come out as zero instead of NaN.
    auto* flat = new cNewControlEffect(root, RectF(5.0f, 5.0f, 5.0f, 5.0f), 1.0f, "effects/flat.xml");
    for (cSprinkleEffect* emitter : flat->getEmitters())
        EXPECT_EQ(*emitter->getPrototype()->getSpeed(), Vector2()) << "all points on the centre: no speed";
}

// ---- the tool flying home -------------------------------------------------------------------------------

class ToolFlight : public SparkleEffects
{
protected:
    // The base set-up runs first because it provides the root view and the files used here. The
    // tests build cFlyEffect without a path, so its description has to be registered under kFile
    // before that.
    void SetUp() override
    {
        SparkleEffects::SetUp();
        // The flight runs in the absolute-update pass.
        root->absoluteEnable();
        sGameState::instance()->reset(true);
        files.addShipped(cFlyEffect::kFile,
                         "<FlyEffect Visible=\"1\" Enable=\"1\" AbsoluteEnable=\"1\" size=\"10,10\" Speed=\"100\" "
                         "Accelerate=\"50\"><States><S0/><S1/><S2/><S3/><S4/><S5/><S6/><S7/>"
                         "<S8 Picture=\"effects/dot.png\"/><S9 Picture=\"none.png\"/></States></FlyEffect>");
    }
    // The game state outlives the test, so a carried object left in it would reach the next one.
    void TearDown() override
    {
        SparkleEffects::TearDown();
        sGameState::instance()->reset(true);
    }

    // The farmer at (0, 0) carries a placed object of the kind and model lying at home.
    static void carry(std::int32_t kind, std::int32_t model, const Vector2& home, std::int32_t job = 3)
    {
        // Appends a record and always gives it uid 40, so a second call needs the list cleared
        // first, or two records would share the uid. The farmer is put at the origin, which makes
        // the length of the flight equal to the distance of home from (0, 0).
        sGameState& state = *sGameState::instance();
        sPlacedObject record;
        record.uid = 40;
        record.kind = kind;
        record.model = model;
        record.position = home;
        state.getPlacedObjects().push_back(record);
        state.m_carried_object = 40;
        state.m_job_kind = job;
        state.m_person_position = Vector2();
    }
};

TEST_F(ToolFlight, TheCarriedToolFliesHomeWithItsLookAndArrivesHidden)
{
    auto* fly = new cFlyEffect(root);
    EXPECT_FALSE(fly->isShown()) << "idle, hidden";
    struct Case
    {
        std::int32_t kind;
        std::int32_t model;
        int look;
    };
    // No frame runs between the cases, so a new flyTo also has to replace a flight still under
    // way. The look depends on both kind and model: scythe model 1 gives 5 here, and model 0 gives
    // 4 in the next test.
    for (const Case c : {Case{sPlacedObject::kSpade, 2, 3}, Case{sPlacedObject::kScythe, 1, 5},
                         Case{sPlacedObject::kSeedPackage, 0, 8}})
    {
        sGameState::instance()->getPlacedObjects().clear();
        carry(c.kind, c.model, Vector2(0.0f, 60.0f));
        // 7 stands for the object taken next. It differs from the carried uid 40, so the carried
        // tool has to go home.
        fly->flyTo(7);
        EXPECT_EQ(fly->getLookIndex(), c.look);
        // 60 = 100 t + 25 t²
        EXPECT_NEAR(fly->getRemainingTime(), (std::sqrt(100.0f * 100.0f + 2.0f * 50.0f * 60.0f) - 100.0f) / 50.0f,
                    1e-4f);
    }
    EXPECT_TRUE(fly->isShown());
    Vector2 last = fly->getPosition();
    // Remembers the position before each frame, so after the loop it holds the one before the
    // frame that ended the flight. The tool is not moved onto its home at the end, hence y stays
    // below 60.
    while (fly->isFlying())
    {
        last = fly->getPosition();
        frame(50);
    }
    EXPECT_FALSE(fly->isShown());
    EXPECT_EQ(fly->getPosition(), last) << "the last frame hides it where it was";
    EXPECT_LT(last.y, 60.0f);
    delete fly;
}

TEST_F(ToolFlight, NoFlightWhenNothingOrTheSameOrTheHoseOrAGoneRecord)
{
    auto* fly = new cFlyEffect(root);
    carry(sPlacedObject::kSpade, 0, Vector2(0.0f, 60.0f));
    fly->flyTo(40);
    EXPECT_FALSE(fly->isFlying()) << "taking the tool already carried";
    // The record of the carried spade is still there, so it is the job kind alone that prevents
    // the flight.
    sGameState::instance()->m_job_kind = sGameState::kHoldsHose;
    fly->flyTo(7);
    EXPECT_FALSE(fly->isFlying()) << "the hose";
    sGameState::instance()->m_job_kind = sGameState::kHoldsNothing;
    fly->flyTo(7);
    EXPECT_FALSE(fly->isFlying()) << "nothing carried";
    // The job is set back to a tool, so that the missing record is the one reason left for not
    // flying.
    sGameState::instance()->m_job_kind = 3;
    sGameState::instance()->getPlacedObjects().clear();
    fly->flyTo(7);
    EXPECT_FALSE(fly->isFlying()) << "the carried record has gone";
    // Home and farmer are both at the origin. The look is chosen before the distance is
    // considered, so it changes even though a distance of 0 starts no flight.
    carry(sPlacedObject::kScythe, 0, Vector2());
    fly->flyTo(7);
    EXPECT_EQ(fly->getLookIndex(), 4) << "home under the farmer: the look is set";
    EXPECT_FALSE(fly->isFlying()) << "but nothing flies";
    delete fly;
}

TEST_F(ToolFlight, WithoutAccelerationTheToolFliesUniformly)
{
    files.addShipped(cFlyEffect::kFile, "<FlyEffect Speed=\"30\" Accelerate=\"0\"/>");
    // SetUp registered another text under the same name; forgetting the resource makes the
    // constructor below read the new one.
    resources->forget(cFlyEffect::kFile);
    auto* fly = new cFlyEffect(root);
    carry(sPlacedObject::kSpade, 0, Vector2(0.0f, 60.0f));
    fly->flyTo(7);
    // 60 / 30 = 2 s. The formula for accelerated flight divides by the acceleration, so 0 needs
    // this case of its own.
    EXPECT_FLOAT_EQ(fly->getRemainingTime(), 2.0f);
    EXPECT_EQ(fly->getAcceleration(), Vector2());
    delete fly;
}

} // namespace
