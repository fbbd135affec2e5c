#include <gtest/gtest.h>

#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cExpEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "engine/kernel/iTime.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

// The short-lived effects on the frame clock: each runs from its start and removes itself after its
// life time.
class TimedEffects : public uitest::ControlTest
{
protected:
    // Frames of 20 ms until the frame clock has moved the given seconds on.
    void runFor(float seconds)
    {
        const float end = Engine::iTime::getInstance()->getTime() + seconds;
        for (int frames = 0; frames < 10000 && Engine::iTime::getInstance()->getTime() < end; ++frames)
            frame(20);
    }
};

TEST_F(TimedEffects, ABurstCopiedFromItsPrototypeRunsForItsLifeTime)
{
    files.addShipped("effects/burst.xml", R"(<Burst EffectLifeTime="0.5" Amount="12"/>)");
    auto* prototype = adopt(new cMowProductEffect(nullptr, "effects/burst.xml"));
    EXPECT_FLOAT_EQ(prototype->getEffectLifeTime(), 0.5f);
    EXPECT_EQ(prototype->getAmount(), 12);
    EXPECT_FALSE(prototype->isVisible()) << "a prototype waits";

    auto* burst = new cMowProductEffect(*prototype);
    EXPECT_EQ(burst->getAmount(), 12);
    burst->burstAt(Vector2(40.0f, 50.0f), 7.0f);
    EXPECT_TRUE(burst->isVisible());
    EXPECT_EQ(burst->getPosition(), Vector2(40.0f, 50.0f));
    EXPECT_FLOAT_EQ(burst->getDepth(), 7.0f);
    runFor(0.3f);
    EXPECT_TRUE(Engine::cView::exists(burst));
    runFor(0.3f);
    EXPECT_FALSE(Engine::cView::exists(burst));
    EXPECT_TRUE(Engine::cView::exists(prototype)) << "the prototype stays";
}

TEST_F(TimedEffects, AMissingFileLeavesAnInertEffectAndIsReported)
{
    const uitest::ErrorLogCapture log;
    auto* effect = adopt(new cMowProductEffect(nullptr, "effects/missing.xml"));
    EXPECT_EQ(effect->getAmount(), 0);
    EXPECT_EQ(effect->getEffectLifeTime(), 0.0f);
    EXPECT_TRUE(log.mentions("effects/missing.xml")) << log.text();
}

TEST_F(TimedEffects, TheExperienceTextAndTheLevelFlourishRemoveThemselves)
{
    auto* parent = adopt(new Engine::cView(nullptr));
    parent->show();
    parent->enable();
    auto* text = new cExpEffect(parent, Vector2(10.0f, 20.0f), 15, 1);
    auto* flourish = new cChangeLevelEffect(parent);
    EXPECT_EQ(text->getAmount(), 15);
    EXPECT_EQ(text->getKind(), 1);
    runFor(cExpEffect::kLifeTime + 0.1f);
    EXPECT_FALSE(Engine::cView::exists(text));
    EXPECT_TRUE(Engine::cView::exists(flourish));
    runFor(cChangeLevelEffect::kLifeTime);
    EXPECT_FALSE(Engine::cView::exists(flourish));
}

} // namespace
