/*
 * Checks the arithmetic that places the virtual screen on a display or in a window, and the
 * mapping of points between the two. Tables of sizes are run through makeScreenLayout() and
 * fitInside(), which scale by the smaller of the two side ratios and centre the result. The
 * mapping tests then fill in the client and drawable sizes of a layout and convert one pair of
 * points in both directions. All of it is plain computation, with no window or device.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/devices/graphics/ScreenLayout.h"
#include "platform/gpu/Device.h"

namespace
{

using Engine::clientToVirtual;
using Engine::makeScreenLayout;
using Engine::sScreenLayout;
using Engine::virtualToClient;
using platform::gpu::fitInside;
using platform::gpu::FitRect;

struct FitCase
{
    // Becomes part of the test's name through the lambda of the suite, so it must be unique in its
    // table and use only letters, digits and underscores.
    const char* name;
    int mode_width, mode_height;
    int fitted_width, fitted_height;
    float scale, offset_x, offset_y;
};

class FourThreeFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FourThreeFit, FillsTheLargestCentredFourThreeRectangle)
{
    const FitCase& c = GetParam();
    const sScreenLayout layout = makeScreenLayout(800, 600, c.mode_width, c.mode_height, true);
    EXPECT_EQ(layout.fittedWidth, c.fitted_width);
    EXPECT_EQ(layout.fittedHeight, c.fitted_height);
    // One expected scale serves both axes, since the picture must not be distorted.
    EXPECT_FLOAT_EQ(layout.scaleX, c.scale);
    EXPECT_FLOAT_EQ(layout.scaleY, c.scale);
    EXPECT_FLOAT_EQ(layout.offsetX, c.offset_x);
    EXPECT_FLOAT_EQ(layout.offsetY, c.offset_y);
    EXPECT_EQ(layout.backWidth(), c.mode_width) << "in full screen the back buffer is the display mode";
    EXPECT_EQ(layout.backHeight(), c.mode_height);
}

// The scale is the smaller of width / 800 and height / 600. For 1280 x 1024 that is min(1.6,
// 1.707) = 1.6, giving 1280 x 960 and bars of (1024 - 960) / 2 = 32. For 1366 x 768 it is 1.28,
// giving 1024 x 768 and side bars of (1366 - 1024) / 2 = 171.
INSTANTIATE_TEST_SUITE_P(Modes, FourThreeFit,
                         ::testing::Values(FitCase{"sxga", 1280, 1024, 1280, 960, 1.6f, 0.0f, 32.0f},
                                           FitCase{"full_hd", 1920, 1080, 1440, 1080, 1.8f, 240.0f, 0.0f},
                                           FitCase{"four_three", 1024, 768, 1024, 768, 1.28f, 0.0f, 0.0f},
                                           FitCase{"virtual_size", 800, 600, 800, 600, 1.0f, 0.0f, 0.0f},
                                           FitCase{"odd_bars", 1366, 768, 1024, 768, 1.28f, 171.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenLayout, WindowBackBufferIsTheVirtualScreen)
{
    // In a window the display mode, here 1920 x 1080, has no say in the back buffer size.
    const sScreenLayout layout = makeScreenLayout(1024, 768, 1920, 1080, false);
    EXPECT_EQ(layout.backWidth(), 1024);
    EXPECT_EQ(layout.backHeight(), 768);
}

struct FitInsideCase
{
    const char* name;
    int source_width, source_height, target_width, target_height;
    // Left, top, width and height of the fitted picture inside the target.
    FitRect expected;
};

class FitInside : public ::testing::TestWithParam<FitInsideCase>
{
};

TEST_P(FitInside, ScalesUniformlyAndCentres)
{
    const FitInsideCase& c = GetParam();
    EXPECT_EQ(fitInside(c.source_width, c.source_height, c.target_width, c.target_height), c.expected);
}

// For 780 x 570 the scale is min(0.975, 0.95) = 0.95, so the picture is 760 x 570 with 10 to its
// left. For 1001 x 333 it is 0.555, so the width is 444, and the left edge (1001 - 444) / 2 =
// 278.5 is rounded down to 278. A side of zero in source or target gives an all-zero rectangle.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FitInside,
    ::testing::Values(FitInsideCase{"same", 800, 600, 800, 600, {0, 0, 800, 600}},
                      FitInsideCase{"wider_target", 800, 600, 1000, 600, {100, 0, 800, 600}},
                      FitInsideCase{"taller_target", 800, 600, 800, 700, {0, 50, 800, 600}},
                      FitInsideCase{"double_density", 800, 600, 1600, 1200, {0, 0, 1600, 1200}},
                      FitInsideCase{"smaller_target", 800, 600, 780, 570, {10, 0, 760, 570}},
                      FitInsideCase{"rounded_side", 800, 600, 1001, 333, {278, 0, 444, 333}},
                      FitInsideCase{"empty_target", 800, 600, 0, 600, {0, 0, 0, 0}},
                      FitInsideCase{"empty_source", 0, 600, 800, 600, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MappingCase
{
    const char* name;
    bool fullscreen;
    int mode_width, mode_height;
    // The client size is in the units of pointer positions, the drawable size in pixels. They
    // differ on high density displays.
    int client_width, client_height;
    int drawable_width, drawable_height;
    Vector2 client;
    Vector2 virtual_point;
};

class ScreenMapping : public ::testing::TestWithParam<MappingCase>
{
protected:
    static sScreenLayout layoutOf(const MappingCase& c)
    {
        sScreenLayout layout = makeScreenLayout(800, 600, c.mode_width, c.mode_height, c.fullscreen);
        // makeScreenLayout() is not given these four sizes, so they are set afterwards; both
        // conversions depend on them.
        layout.clientWidth = c.client_width;
        layout.clientHeight = c.client_height;
        layout.drawableWidth = c.drawable_width;
        layout.drawableHeight = c.drawable_height;
        return layout;
    }
};

TEST_P(ScreenMapping, ClientToVirtual)
{
    const MappingCase& c = GetParam();
    const Vector2 result = clientToVirtual(layoutOf(c), c.client);
    EXPECT_NEAR(result.x, c.virtual_point.x, 1e-3);
    EXPECT_NEAR(result.y, c.virtual_point.y, 1e-3);
}

// Reads the same table backwards, so a new row must hold in both directions. This includes points
// on the bars, which means that neither conversion may clamp.
TEST_P(ScreenMapping, VirtualToClientIsTheInverse)
{
    const MappingCase& c = GetParam();
    const Vector2 result = virtualToClient(layoutOf(c), c.virtual_point);
    EXPECT_NEAR(result.x, c.client.x, 1e-3);
    EXPECT_NEAR(result.y, c.client.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ScreenMapping,
    ::testing::Values(
        MappingCase{"window", false, 1280, 1024, 800, 600, 800, 600, {100, 50}, {100, 50}},
        MappingCase{"window_far_corner", false, 1280, 1024, 800, 600, 800, 600, {800, 600}, {800, 600}},
        MappingCase{"window_hidpi", false, 2560, 2048, 800, 600, 1600, 1200, {100, 50}, {100, 50}},
        MappingCase{"window_resized_wider", false, 1280, 1024, 1000, 600, 1000, 600, {100, 0}, {0, 0}},
        MappingCase{
            "window_resized_wider_corner", false, 1280, 1024, 1000, 600, 1000, 600, {900, 600}, {800, 600}},
        MappingCase{"window_resized_hidpi", false, 2560, 2048, 1000, 600, 2000, 1200, {500, 300}, {400, 300}},
        MappingCase{"window_scaled_down", false, 1280, 1024, 780, 570, 780, 570, {10, 0}, {0, 0}},
        MappingCase{
            "window_scaled_down_centre", false, 1280, 1024, 780, 570, 780, 570, {390, 285}, {400, 300}},
        MappingCase{"full_sxga_origin", true, 1280, 1024, 1280, 1024, 1280, 1024, {0, 32}, {0, 0}},
        MappingCase{"full_sxga_corner", true, 1280, 1024, 1280, 1024, 1280, 1024, {1280, 992}, {800, 600}},
        MappingCase{"full_sxga_bar", true, 1280, 1024, 1280, 1024, 1280, 1024, {640, 0}, {400, -20}},
        MappingCase{"full_hd_origin", true, 1920, 1080, 1920, 1080, 1920, 1080, {240, 0}, {0, 0}},
        MappingCase{"full_hd_corner", true, 1920, 1080, 1920, 1080, 1920, 1080, {1680, 1080}, {800, 600}},
        MappingCase{"full_four_three", true, 1024, 768, 1024, 768, 1024, 768, {512, 384}, {400, 300}},
        MappingCase{"full_hidpi", true, 2560, 1600, 1280, 800, 2560, 1600, {640, 400}, {400, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenMapping, EmptyWindowLeavesThePointAlone)
{
    sScreenLayout layout = makeScreenLayout(800, 600, 1280, 1024, false);
    // With a client size of zero there is no scale to divide by, so both directions must hand the
    // point back unchanged.
    layout.clientWidth = layout.clientHeight = 0; // minimized
    EXPECT_EQ(clientToVirtual(layout, Vector2(12, 34)), Vector2(12, 34));
    EXPECT_EQ(virtualToClient(layout, Vector2(12, 34)), Vector2(12, 34));
}

} // namespace
