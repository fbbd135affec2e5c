// The awards screen drawn by OpenGL from the project's files: won awards in their colours, the others
// dark, on the screen's board.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cView.h"
#include "game/core/sGameState.h"
#include "game/progression/cAwards.h"
#include "platform/FakeClock.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TempDir.h"

namespace
{

// Draws through a real OpenGL device while the clock, settings, constants and files are fakes, so
// a test can step frames by hand and read back the pixels they leave.
class AwardsOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window goes into the parameters before the graphics are built from them, and the
        // picture and font loaders are registered once the resource manager they attach to exists.
        params.window = &test::glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        // The colour checks are about OpenGL drawing, so another device stops the setup here. The
        // later pointers then stay null, which the resets in TearDown accept.
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
        Engine::cFont::registerLoader(*resources);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
        const std::filesystem::path data = FARM_DATA_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(data / "Awards"))
            files.addShipped("Awards/" + entry.path().filename().string(), test::readFile(entry.path()));
        for (const char* name : {"ui/menu_button.png", "ui/dialog_button.png", "fonts/normal.fnt", "fonts/normal.png",
                                 "fonts/large.fnt", "fonts/large.png"})
            files.addShipped(name, test::readFile(data / name));
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        // The screen and any queued views go while the engine objects are still alive; those
        // follow in the reverse order of their creation. Deleting a null instance does nothing.
        delete cAwards::getInstance();
        Engine::cView::deleteQueued();
        logic.reset();
        timer.reset();
        resources.reset();
        graphics.reset();
        sGameState::instance()->reset(true);
    }

    void frame()
    {
        clock.advance(50);
        // The frame is marked due by hand, so drawing does not depend on real time.
        timer->setFrameDue(true);
        logic->frame();
    }

    std::array<int, 3> pixel(int x, int y)
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(0, 0, 800, 600, rgba));
        if (rgba.size() < std::size_t(800) * 600 * 4)
            return {-1, -1, -1};
        // Rows are 800 pixels of four bytes: (130, 163) starts at byte (163 * 800 + 130) * 4 =
        // 522120. A short buffer has already returned -1 for each channel.
        const std::uint8_t* p = &rgba[(std::size_t(y) * 800 + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void expectColour(int x, int y, std::uint32_t rgb, const char* what)
    {
        // Each channel may differ by up to 6. 0xF2B400 splits into 242, 180 and 0, so a red of 236
        // passes and 235 fails.
        const std::array<int, 3> seen = pixel(x, y);
        const std::array<int, 3> wanted{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(seen[c] - wanted[c]), 6)
                << what << " at (" << x << "," << y << ") channel " << c << ": " << seen[c] << " instead of "
                << wanted[c];
    }

    // The fakes are declared before the engine objects, so they are built first and destroyed
    // last.
    test::FakeConstants constants;
    test::FakeSettings settings;
    test::FakeFileManager files;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
};

TEST_F(AwardsOnScreen, WonAwardsShineAndTheOthersAreDark)
{
    // Awards 0 and 8 won (first column, rows 1 and 2); 1 and 7 not.
    sGameState::instance()->m_award_stats[0] = {1, 1, 30, 0};
    sGameState::instance()->m_award_stats[8] = {1, 1, 20, 0};
    // The test keeps no pointer: TearDown finds the screen through getInstance() and deletes it.
    new cAwards(nullptr);
    for (int i = 0; i < 3; ++i)
        frame();
    // The medal's disc above its emblem: 12 units above the button's centre.
    expectColour(130, 175 - 12, 0xF2B400, "award 0, won: its gold medal");
    expectColour(220, 175 - 12, 0x9AA0A6, "award 1, not won: a stone medal");
    // Award 8 shares its column with award 1 and its row with award 7, so a won medal is checked
    // beside a dark one both ways.
    expectColour(220, 270 - 12, 0xF2B400, "award 8, won");
    expectColour(130, 270 - 12, 0x9AA0A6, "award 7, not won");
    expectColour(700, 460, 0xF3E6C4, "the board behind the buttons");
}

} // namespace
