/*
 * Runs the same demo screen without OpenGL and inspects the widgets and the recorded quads. One
 * test checks that the shipped files build a complete screen with nothing logged; the other starts
 * the demo, lets it run and checks the settled state, then moves the cursor to make the tip
 * disappear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/TextButtonFixture.h"
#include "tests/game/controls/DemoScreen.h"

namespace
{

using uitest::DrawnQuad;

class Demo : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        demotest::addDemoFiles(files);
    }

    // Counts quads by texture id, so a picture that was not drawn gives 0.
    std::size_t countDrawn(const std::vector<DrawnQuad>& drawn, const std::string& picture) const
    {
        std::size_t count = 0;
        for (const DrawnQuad& quad : drawn)
            count += quad.texture == deviceTexture(picture) ? 1 : 0;
        return count;
    }
};

TEST_F(Demo, TheShippedScreenBuildsEveryWidgetWithoutAnError)
{
    // Must exist before the screen is built, as it is the build that may log errors.
    uitest::ErrorLogCapture errors;
    const demotest::DemoScreen screen = demotest::buildDemoScreen(*resources);
    // Done before the asserts, which leave the test at the first failure. Adopting the back panel
    // is enough because it owns the other widgets.
    adopt(screen.back);
    ASSERT_NE(screen.fading, nullptr);
    ASSERT_NE(screen.sliding, nullptr);
    ASSERT_NE(screen.tip_button, nullptr);
    ASSERT_NE(screen.pulse, nullptr);
    ASSERT_NE(screen.complex, nullptr);
    ASSERT_NE(screen.skinned, nullptr);
    EXPECT_EQ(screen.back->getDecorations().size(), 2u) << "the sky and the title";
    EXPECT_EQ(screen.tip_button->getTipParts().size(), 2u) << "the back and one line";
    EXPECT_EQ(screen.skinned->getSkinCount(), 2u);
    EXPECT_EQ(errors.text(), "");
}

TEST_F(Demo, EveryWidgetDoesItsPartOnTheRunningScreen)
{
    const demotest::DemoScreen screen = demotest::buildDemoScreen(*resources);
    adopt(screen.back);
    demotest::startDemo(screen);
    // Thirty steps of 50 let the fade and the slide reach their ends before the state is read.
    for (int i = 0; i < 30; ++i)
        frame(50);
    const auto drawn = frame(50);

    EXPECT_FLOAT_EQ(screen.fading->getChildAlpha(), 1.0f);
    EXPECT_FALSE(screen.sliding->isMoving());
    EXPECT_EQ(screen.sliding->getBackPicture()->getPosition(), screen.sliding->getWorkPlace());
    EXPECT_TRUE(screen.tip_button->getTipBack()->isVisible());
    EXPECT_EQ(screen.tip_button->getTipBack()->getPosition(), Vector2(320, 300));
    // The pulse keeps running, so its size is compared with the base size and not with a fixed
    // value.
    EXPECT_NE(screen.pulse->getSize(), screen.pulse->getBaseSize());
    EXPECT_TRUE(screen.complex->getNewSign()->isVisible());

    for (const char* picture : {"demo/background.png", "demo/fading.png", "demo/sliding.png", "demo/button.png",
                                "demo/tip.png", "demo/pulse.png", "demo/complex.png", "demo/new.png",
                                "demo/overlay.png", "demo/skin_b.png"})
        EXPECT_EQ(countDrawn(drawn, picture), 1u) << picture;
    // startDemo selects index 1, so skin_b is drawn above and the first skin must be gone.
    EXPECT_EQ(countDrawn(drawn, "demo/skin_a.png"), 0u);
    EXPECT_GT(countDrawn(drawn, "fonts/large.png"), 0u) << "the title";

    // The cursor passes over the tip button and leaves it: the tip fades out.
    moveTo(200, 380);
    moveTo(20, 20);
    for (int i = 0; i < 5; ++i)
        frame(50);
    EXPECT_FALSE(screen.tip_button->getTipBack()->isShown());
}

} // namespace
