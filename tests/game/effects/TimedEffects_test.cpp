#include <gtest/gtest.h>

#include "game/effects/cExpEffect.h"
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

TEST_F(TimedEffects, TheExperienceTextRemovesItself)
{
    auto* parent = adopt(new Engine::cView(nullptr));
    parent->show();
    parent->enable();
    auto* text = new cExpEffect(parent, Vector2(10.0f, 20.0f), 15, 1);
    EXPECT_EQ(text->getAmount(), 15);
    EXPECT_EQ(text->getKind(), 1);
    runFor(cExpEffect::kLifeTime + 0.1f);
    EXPECT_FALSE(Engine::cView::exists(text));
}

} // namespace
