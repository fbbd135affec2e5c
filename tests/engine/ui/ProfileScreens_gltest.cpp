// The profile selection screen drawn by the OpenGL renderer from the shipped layout, pictures and font,
// with two players listed; the test reads the frame back and looks for the screen's parts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/cInput.h"
#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cListBox.h"
#include "engine/ui/cSelectProfile.h"
#include "platform/FakeClock.h"
#include "platform/Window.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TempDir.h"

namespace
{

using Engine::cProfile;
using Engine::cSelectProfile;

struct ScreenRgb
{
    int r, g, b;
};

class GlProfileScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FARM_DATA_DIR is set by the build. The files are read from there into the fake file
        // manager, under names relative to the data folder and with forward slashes, such as
        // "UI/..." .
        const std::filesystem::path data = FARM_DATA_DIR;
        for (const char* folder : {"UI", "fonts"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(data / folder))
                if (entry.is_regular_file())
                    files.addShipped(std::filesystem::relative(entry.path(), data).generic_string(),
                                     test::readFile(entry.path()));
        constants.set(L"game", L"profiles", L"profiles");

        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        // A failure here ends SetUp and skips the test body, since a read-back from another
        // renderer would prove nothing about this one.
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        // Picture support gets plain pointers to both objects, so they must exist by now.
        Engine::installPictureSupport(graphics.get(), resources.get());
        Engine::cFont::registerLoader(*resources);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
        input = std::make_unique<Engine::cInput>(params,
                                                 std::make_unique<platform::input::ScriptedInputSource>());
    }
    void TearDown() override
    {
        // The screen and the queued views go first, then the profile, and then the engine objects
        // in the reverse order of their making, so that nothing outlives what it was built on.
        // Deleting a null instance does nothing.
        delete cSelectProfile::getInstance();
        Engine::cView::deleteQueued();
        delete cProfile::getInstance();
        input.reset();
        logic.reset();
        timer.reset();
        resources.reset();
        graphics.reset();
    }

    void frame()
    {
        clock.advance(50);
        // No real timer runs here, so the frame is marked as due by hand after the clock has moved
        // 50 ms.
        timer->setFrameDue(true);
        logic->frame();
    }

    ScreenRgb pixel(int x, int y) const
    {
        // The buffer has four bytes a pixel and 800 pixels a row: (100, 300) starts at byte (300 *
        // 800 + 100) * 4 = 960400. There is no range check, so the buffer must have been read and
        // the point must lie on the screen.
        const std::uint8_t* p = &m_pixels[(std::size_t(y) * 800 + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void expectColour(int x, int y, ScreenRgb expected, const char* what) const
    {
        const ScreenRgb got = pixel(x, y);
        // Each channel may be off by up to 6 of 255.
        EXPECT_NEAR(got.r, expected.r, 6) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, 6) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, 6) << what << " at " << x << "," << y;
    }
    // Pixels of the rectangle much darker than the row picture: the letters of a name.
    int darkPixels(int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                const ScreenRgb p = pixel(x, y);
                // The row colour E9 D9 AE sums to 624 and the panel colour F3 E6 C4 to 669, so
                // neither counts; only clearly dark letter pixels fall below 300.
                if (p.r + p.g + p.b < 300)
                    ++count;
            }
        return count;
    }

    // The fakes are declared before the engine objects and are therefore destroyed after them.
    test::FakeConstants constants;
    test::FakeSettings settings;
    test::FakeFileManager files;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
    std::unique_ptr<Engine::cInput> input;
    std::vector<std::uint8_t> m_pixels;
};

TEST_F(GlProfileScreen, TheSelectionScreenShowsItsPanelsAndTwoPlayers)
{
    for (const wchar_t* name : {L"Anna", L"Bob"})
    {
        // The old profile object is deleted before the next is made. The names stay stored, which
        // is why the list has two rows.
        delete cProfile::getInstance();
        new cProfile(name);
    }
    // Not deleted here: TearDown finds the screen through getInstance.
    auto* screen = new cSelectProfile(false, true);
    ASSERT_EQ(screen->getList()->getRowCount(), 2u);
    screen->show();
    screen->enable();
    frame();
    frame();
    ASSERT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, m_pixels));
    // pixel() relies on this size, so the test stops here if it is wrong.
    ASSERT_EQ(m_pixels.size(), std::size_t(800) * 600 * 4);

    // The flat middles of the pictures the build drew (data/art/UI/).
    expectColour(100, 300, {0x6F, 0xA8, 0x5A}, "background");
    expectColour(230, 60, {0xA4, 0x7B, 0x4A}, "logo");
    expectColour(245, 330, {0xF3, 0xE6, 0xC4}, "list panel");
    expectColour(260, 150, {0xE9, 0xD9, 0xAE}, "first row");
    expectColour(260, 190, {0xE9, 0xD9, 0xAE}, "second row");
    // The rows are 40 pixels apart, at 150 and 190, so a third one would cover this point.
    expectColour(260, 230, {0xF3, 0xE6, 0xC4}, "no third row");
    expectColour(265, 430, {0xFF, 0xFD, 0xF5}, "name plate");
    expectColour(260, 520, {0x5B, 0x8C, 0x3A}, "OK button");
    expectColour(420, 520, {0x5B, 0x8C, 0x3A}, "exit button");
    // This is the background colour again, at the place of the delete button.
    expectColour(640, 430, {0x6F, 0xA8, 0x5A}, "no delete button before a player is named");

    // Each listed row carries its name in dark letters; the panel below the rows stays empty.
    EXPECT_GT(darkPixels(360, 140, 440, 162), 30) << "Anna";
    EXPECT_GT(darkPixels(360, 180, 440, 202), 20) << "Bob";
    EXPECT_EQ(darkPixels(260, 215, 540, 340), 0) << "nothing listed below the two rows";
}

} // namespace
