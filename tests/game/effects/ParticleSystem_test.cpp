/*
 * Drives a particle system frame by frame and checks how many particles it has emitted, when it
 * stops and who deletes what. A started system begins with one full period in its clock, each
 * frame adds its time, and every period taken out is one birth. Births go through a factory
 * function, and a predicate decides which particles are removed. Most tests build their system
 * with makeSystem, start it in counted or timed mode, run frames and compare the particle count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/effects/cParticleSystemMy.h"
#include "game/effects/cSprinkleEffect.h"
#include "game/effects/cWaterParticle.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

using System = cParticleSystemMy<cWaterParticle>;

// The predicate makeSystem uses by default: a particle is removed once this returns true. It
// dereferences the drop unchecked, so it must be given a real particle.
bool finished(cWaterParticle* drop)
{
    return drop->isFinished();
}

class ParticleSystem : public effecttest::EffectTest
{
protected:
    // A system whose particles are drops of the given life, standing at the system's position.
    System* makeSystem(float frequency, float life = 100.0f, System::DestroyVerification verify = finished)
    {
        // The factory reads made_in through this when a drop is born, not when the lambda is
        // created. That lets it name the system as parent although the system does not exist yet
        // at this point.
        auto* system = new System(
            root,
            [this, life](const Vector2& at) -> cWaterParticle*
            {
                auto* drop = new cWaterParticle(made_in);
                drop->setLifeTime(life);
                drop->setPosition(at);
                drop->show();
                drop->enable();
                return drop;
            },
            std::move(verify), frequency);
        // Must be set before the first update, or drops would be created with a null parent. A
        // second makeSystem call in the same test would redirect the first system's drops to the
        // newer one.
        made_in = system;
        system->show();
        system->enable();
        return system;
    }

    Engine::cView* made_in = nullptr;
};

struct EmissionCase
{
    const char* name;
    float frequency;
    std::function<void(System&)> start;
    std::uint32_t frame_ms;
    // The particle count after each frame.
    std::vector<std::size_t> counts;
    // Checked once, after the last frame in counts.
    bool emitting_after;
};

// Worked through: at 10 per second the clock holds 0.1 + 0.25 = 0.35 s after the first long frame,
// giving 3 births, and the next frame is cut to 2 by the count of 5. A timed second at 4 per
// second is four periods of 0.25 s, hence 4 particles, although the frames run on. At 8 per second
// the first frame holds two periods, 0.125 + 0.125, so endless counts start at 2 and then grow by
// one. A frequency of zero or less emits nothing yet still reports emitting.
const EmissionCase kEmissionCases[] = {
    {"TheFirstParticleComesInTheNextUpdate", 1.0f, [](System& s) { s.startCounted(3); }, 10, {1, 1, 1}, true},
    {"ACountedEmissionCatchesUpOverLongFrames", 10.0f, [](System& s) { s.startCounted(5); }, 250, {3, 5, 5}, false},
    {"ATimedEmissionCountsPeriodsNotFrameTime", 4.0f, [](System& s) { s.start(1.0f); }, 125,
     {1, 2, 2, 3, 3, 4, 4, 4}, false},
    {"CountedZeroIsEndless", 8.0f, [](System& s) { s.startCounted(0); }, 125, {2, 3, 4, 5, 6}, true},
    {"TimedZeroIsEndless", 8.0f, [](System& s) { s.start(0.0f); }, 125, {2, 3, 4, 5, 6}, true},
    {"NoStartNoParticles", 8.0f, [](System&) {}, 125, {0, 0}, false},
    {"AFrequencyOfZeroEmitsNothing", 0.0f, [](System& s) { s.start(0.0f); }, 125, {0, 0}, true},
    {"ANegativeFrequencyEmitsNothing", -5.0f, [](System& s) { s.startCounted(4); }, 125, {0, 0}, true},
};

class EmissionModes : public ParticleSystem, public ::testing::WithParamInterface<EmissionCase>
{
};

TEST_P(EmissionModes, EmitAsTheModeSays)
{
    const EmissionCase& c = GetParam();
    System* system = makeSystem(c.frequency);
    c.start(*system);
    for (std::size_t i = 0; i < c.counts.size(); ++i)
    {
        frame(c.frame_ms);
        EXPECT_EQ(system->getParticleCount(), c.counts[i]) << "after frame " << i + 1;
    }
    EXPECT_EQ(system->isEmitting(), c.emitting_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmissionModes, ::testing::ValuesIn(kEmissionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystem, StopAndResumeKeepTheClock)
{
    System* system = makeSystem(4.0f);
    system->startCounted(0);
    frame(125); // 0.25 + 0.125: one particle, 0.125 left
    ASSERT_EQ(system->getParticleCount(), 1u);
    system->stopEmitting();
    // These 0.5 s would be two more periods if the clock ran on while stopped.
    frames(4, 125);
    EXPECT_EQ(system->getParticleCount(), 1u) << "stopped";
    EXPECT_FLOAT_EQ(system->getClock(), 0.125f);
    system->resumeEmitting();
    // 0.125 left + 0.125 new makes one full period of 0.25 s, so exactly one more particle is due.
    frame(125);
    EXPECT_EQ(system->getParticleCount(), 2u) << "the time left in the clock counts";
}

TEST_F(ParticleSystem, ACopyEmitsAtFifteenASecondAndIsNotEndless)
{
    System* system = makeSystem(2.0f);
    system->startCounted(0);
    auto* copy = new System(*system);
    // The test attaches the copy to root itself and deletes it again below.
    copy->setParent(root);
    EXPECT_TRUE(copy->isEmitting());
    EXPECT_FALSE(copy->isEndless());
    EXPECT_FLOAT_EQ(copy->getPeriod(), 1.0f / 15.0f);
    EXPECT_EQ(copy->getParticleCount(), 0u) << "particles are not copied";
    delete copy;
}

TEST_F(ParticleSystem, ASystemEmptiedByItsReapDeletesItselfAnEffectStays)
{
    const std::size_t before = liveViews();
    System* system = makeSystem(10.0f, 0.2f);
    system->startCounted(2);
    auto* effect = new cSprinkleEffect(root, effectFile("spray", "Speed=\"0,0\" LiveTime=\"0.2,0.2\" Frequency=\"10\""));
    effect->startCounted(2);
    // Runs for 1 s. Both births come within the first two frames and live 0.2 s, so each system
    // has long been emptied by then.
    frames(20, 50);
    EXPECT_FALSE(Engine::cView::exists(system)) << "the template update deletes an emptied system";
    // Fatal on failure, because the lines below dereference and delete the effect.
    ASSERT_TRUE(Engine::cView::exists(effect)) << "an effect stays";
    EXPECT_EQ(effect->getParticleCount(), 0u);
    delete effect;
    EXPECT_EQ(liveViews(), before) << "every particle went";
}

TEST_F(ParticleSystem, ASystemThatNeverHadAParticleStays)
{
    // Never started, so it is empty from the beginning. Being empty is not enough for deletion; a
    // particle must have been removed first.
    System* system = makeSystem(10.0f);
    frames(3, 50);
    EXPECT_TRUE(Engine::cView::exists(system));
}

TEST_F(ParticleSystem, WithoutAPredicateTheUpdateFails)
{
    System* system = makeSystem(10.0f, 1.0f, nullptr);
    system->startCounted(1);
    try
    {
        // Called directly instead of through frame(), so the error can be caught here. The full
        // period in the clock makes one birth due whatever the frame time is.
        system->update();
        FAIL() << "no error";
    }
    catch (const char* error)
    {
        EXPECT_STREQ(error, "Not set destroy verification function.");
    }
    EXPECT_EQ(system->getParticleCount(), 1u) << "the emission ran first";
    system->disable();
}

TEST_F(ParticleSystem, ACountedEmissionThatGetsNothingLeavesTheFrame)
{
    // About a hundred births are due in the frame and each yields null. A loop that waited for
    // three successes would never return.
    auto* system = new System(root, [](const Vector2&) -> cWaterParticle* { return nullptr; }, finished, 1000.0f);
    system->show();
    system->enable();
    system->startCounted(3);
    frame(100);
    EXPECT_TRUE(system->isEmitting()) << "nothing came, nothing was counted";
    EXPECT_EQ(system->getEmittedCount(), 0u);
}

TEST_F(ParticleSystem, AHugeFrequencyIsCappedPerUpdateAndPerSystem)
{
    System* system = makeSystem(1.0e9f);
    system->startCounted(0);
    frame(100);
    EXPECT_EQ(system->getParticleCount(), System::kMaxBirthsPerUpdate);
    // With the first frame this makes seven, so kMaxParticles must not exceed seven times
    // kMaxBirthsPerUpdate for the test to hold. The default life of 100 s keeps any particle from
    // dying meanwhile.
    frames(6, 100);
    EXPECT_EQ(system->getParticleCount(), System::kMaxParticles) << "no more than the cap live at once";
}

TEST_F(ParticleSystem, ClearParticlesDeletesThemAndKeepsEmitting)
{
    const std::size_t before = liveViews();
    System* system = makeSystem(10.0f);
    system->startCounted(0);
    frames(3, 100);
    system->clearParticles();
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isEmitting());
    // Stopped before the next frame so that no new birth can disturb the count of views. The
    // system survives being emptied this way, unlike one emptied by its predicate.
    system->stopEmitting();
    frame(10);
    EXPECT_EQ(liveViews(), before + 1) << "only the system is left";
}

TEST_F(ParticleSystem, TheSystemItselfDrawsNothingItsParticlesAreDrawn)
{
    System* system = makeSystem(1.0f);
    EXPECT_TRUE(frame(10).empty()) << "a shown system without particles adds no quad";
    system->startCounted(1);
    // The drop is born in this frame; the quads are counted in the next one, when it already
    // exists at the start.
    frame(10);
    const auto quads = frame(10);
    EXPECT_EQ(quads.size(), 1u) << "one quad: the particle's";
}

} // namespace
