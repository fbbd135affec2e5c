#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "tests/support/GlTestWindow.h"

namespace
{

using test::shownPixel;

struct FillCase
{
    const char* name;
    int back_width; // of the back buffer the fill stands for, in the 800 x 600 window
    int back_height;
    // Pixels of the window and the colour each shows.
    std::vector<std::pair<int, int>> points;
    std::vector<std::uint32_t> colours;
};

class GlPresentFill : public ::testing::TestWithParam<FillCase>
{
};

// The window shows the colour where the back buffer will show and black around it, at once.
TEST_P(GlPresentFill, TheWindowShowsTheColourWhereTheBackBufferWillShow)
{
    sEngineStartParams params;
    params.window = &test::glTestWindow();
    auto graphics = std::make_unique<Engine::cGraphics>(params);
    ASSERT_STREQ(graphics->getDevice().name(), "opengl");
    const FillCase& fill = GetParam();
    graphics->getDevice().presentFill(platform::gpu::BackBufferDesc{fill.back_width, fill.back_height, false},
                                      0xFF336699);
    for (std::size_t i = 0; i < fill.points.size(); ++i)
        EXPECT_EQ(shownPixel(fill.points[i].first, fill.points[i].second), fill.colours[i])
            << "at " << fill.points[i].first << ", " << fill.points[i].second;

    // The frames drawn afterwards show as before.
    graphics->beginFrame();
    graphics->endFrame();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(graphics->getDevice().readPixels(400, 300, 1, 1, rgba));
    EXPECT_EQ(rgba[0], 0);
    graphics.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Gl, GlPresentFill,
    ::testing::Values(
        FillCase{
            "the_whole_window", 800, 600, {{0, 0}, {400, 300}, {799, 599}}, {0x336699, 0x336699, 0x336699}},
        // 400 x 600 scaled into the window stands in its middle half: black bars left and right.
        FillCase{"bars_around_a_narrower_picture",
                 400,
                 600,
                 {{10, 300}, {400, 300}, {790, 300}},
                 {0x000000, 0x336699, 0x000000}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
