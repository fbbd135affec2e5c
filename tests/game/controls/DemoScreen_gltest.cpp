#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cView.h"
#include "platform/FakeClock.h"
#include "platform/Window.h"
#include "tests/game/controls/DemoScreen.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"

namespace
{

// The demo screen built from the data folder and drawn by OpenGL through the logic frame.
class DemoOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
        Engine::cFont::registerLoader(*resources);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
        demotest::addDemoFiles(files);
    }
    void TearDown() override
    {
        delete screen.back;
        Engine::cView::deleteQueued();
        logic.reset();
        timer.reset();
        resources.reset();
        graphics.reset();
    }

    void frame(std::uint32_t ms = 50)
    {
        clock.advance(ms);
        timer->setFrameDue(true);
        logic->frame();
    }

    // The colour of a pixel of the virtual screen as last drawn.
    std::array<int, 3> pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, rgba));
        if (rgba.size() < std::size_t(800) * 600 * 4)
            return {-1, -1, -1};
        const std::uint8_t* p = &rgba[(std::size_t(y) * 800 + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void expectColour(int x, int y, std::uint32_t rgb, const char* what)
    {
        const std::array<int, 3> seen = pixel(x, y);
        const std::array<int, 3> wanted{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(seen[c] - wanted[c]), 3)
                << what << " at (" << x << "," << y << ") channel " << c << ": " << seen[c] << " instead of "
                << wanted[c];
    }

    test::FakeConstants constants;
    test::FakeSettings settings;
    test::FakeFileManager files;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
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
