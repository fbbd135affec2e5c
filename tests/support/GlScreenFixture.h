#pragma once

// A screen drawn by OpenGL through the logic frame: the device on the shared test window, a resource
// manager with pictures and fonts, a fake clock and the logic. Tests add their files to `files`, build
// their views, run frames and read back the drawn pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "platform/FakeClock.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TempDir.h"

namespace test
{

class GlScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.window = &glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
        Engine::cFont::registerLoader(*resources);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
    }
    // The test deletes its views first.
    void TearDown() override
    {
        logic.reset();
        timer.reset();
        resources.reset();
        graphics.reset();
    }

    // Gives the screen shipped files: the named ones and every file of the named folders, subfolders
    // included, under their names in the data folder.
    void addShipped(std::initializer_list<std::string> names, std::initializer_list<const char*> folders)
    {
        const std::filesystem::path data = FARM_DATA_DIR;
        for (const std::string& name : names)
            files.addShipped(name, readFile(data / name));
        for (const char* folder : folders)
            for (const auto& entry : std::filesystem::recursive_directory_iterator(data / folder))
                if (entry.is_regular_file())
                    files.addShipped(std::filesystem::relative(entry.path(), data).generic_string(),
                                     readFile(entry.path()));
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
    void expectColour(int x, int y, std::uint32_t rgb, const char* what, int tolerance = 3)
    {
        const std::array<int, 3> seen = pixel(x, y);
        const std::array<int, 3> wanted{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(seen[c] - wanted[c]), tolerance)
                << what << " at (" << x << "," << y << ") channel " << c << ": " << seen[c] << " instead of "
                << wanted[c];
    }

    FakeConstants constants;
    FakeSettings settings;
    FakeFileManager files;
    sEngineStartParams params;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
};

} // namespace test
