/*
 * Draws the demo screen with OpenGL and probes single pixels at three moments: before the demo
 * starts, once its animations have settled, and after the sliding panel and the tip are dismissed.
 * The fixture adds the data files before a test builds the screen, and it destroys the widgets
 * before the base class tears down.
 */
#include <gtest/gtest.h>

#include "engine/ui/cView.h"
#include "tests/game/controls/DemoScreen.h"
#include "tests/support/GlScreenFixture.h"

namespace
{

// The demo screen built from the data folder and drawn by OpenGL through the logic frame.
class DemoOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        demotest::addDemoFiles(files);
    }
    void TearDown() override
    {
        // Deleting the back panel takes its widgets with it; if no screen was built the pointer is
        // null and this does nothing. The queued views go next, both before the base fixture shuts
        // down.
        delete screen.back;
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
    }

    demotest::DemoScreen screen;
};

TEST_F(DemoOnScreen, ThePanelsTheTipAndTheButtonsAreDrawn)
{
    screen = demotest::buildDemoScreen(*resources);
    ASSERT_NE(screen.skinned, nullptr);
    screen.fading->setAlpha(0.0f); // as the game's panels start
    frame();
    expectColour(40, 560, 0x6FA85A, "the back panel's picture");
    expectColour(65, 105, 0x6FA85A, "the fading panel, transparent before its fade-in");
    expectColour(330, 500, 0xC0392B, "the skinned button's first skin");

    demotest::startDemo(screen);
    // Gives the fade, the slide and the tip time to finish, as the probes expect their final
    // colours.
    for (int i = 0; i < 30; ++i)
        frame();
    expectColour(40, 560, 0x6FA85A, "the back panel's picture");
    expectColour(65, 105, 0xF3E6C4, "the fading panel");
    expectColour(465, 105, 0x8EC5EA, "the sliding panel at its work place");
    expectColour(232, 272, 0xFFF7B0, "the tip");
    expectColour(548, 400, 0xA47B4A, "the composite button");
    expectColour(650, 356, 0xC0392B, "the composite button's sign");
    expectColour(330, 500, 0x3B82D6, "the skinned button's second skin");

    screen.sliding->slide(Engine::cMovableBack::SlideOut, screen.sliding->getWorkPlace(),
                          screen.sliding->getHiddenPlace());
    screen.tip_button->onMouseLeave();
    for (int i = 0; i < 10; ++i)
        frame();
    expectColour(465, 105, 0x6FA85A, "the sliding panel gone");
    expectColour(232, 272, 0x6FA85A, "the tip gone");
}

} // namespace
