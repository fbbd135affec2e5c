#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/devices/graphics/FrameChange.h"

namespace
{

using Engine::sQuadFootprint;
using platform::gpu::PixelRect;

sQuadFootprint quad(std::uint64_t digest, float left, float top, float right, float bottom)
{
    return {digest, left, top, right, bottom};
}

const sQuadFootprint kBack = quad(1, 0, 0, 800, 600);
const sQuadFootprint kCaret = quad(2, 100.5f, 200.5f, 110.5f, 220.5f);
const sQuadFootprint kButton = quad(3, 300, 400, 400, 440);
const sQuadFootprint kButtonLit = quad(4, 300, 400, 400, 440);
const sQuadFootprint kButtonMoved = quad(5, 310, 380, 410, 420);

struct AreaCase
{
    const char* name;
    std::vector<sQuadFootprint> shown;
    std::vector<sQuadFootprint> next;
    std::optional<PixelRect> area;
};

class ChangedArea : public ::testing::TestWithParam<AreaCase>
{
};

TEST_P(ChangedArea, CoversTheQuadsThatDifferBetweenTheTwoFrames)
{
    const AreaCase& c = GetParam();
    EXPECT_EQ(Engine::changedArea(c.shown, c.next, 800, 600), c.area);
}

INSTANTIATE_TEST_SUITE_P(
    FrameChange, ChangedArea,
    ::testing::Values(
        AreaCase{"equal_frames", {kBack, kButton}, {kBack, kButton}, std::nullopt},
        AreaCase{"a_quad_added_last", {kBack, kButton}, {kBack, kButton, kCaret}, PixelRect{99, 199, 14, 24}},
        AreaCase{"a_quad_gone", {kBack, kCaret, kButton}, {kBack, kButton}, PixelRect{99, 199, 14, 24}},
        AreaCase{"a_quad_changed_its_look_in_place", {kBack, kButton}, {kBack, kButtonLit},
                 PixelRect{299, 399, 103, 43}},
        AreaCase{"a_quad_moved_covers_both_places", {kBack, kButton, kCaret}, {kBack, kButtonMoved, kCaret},
                 PixelRect{299, 379, 113, 63}},
        AreaCase{"quads_changed_apart_cover_everything_between", {kBack, kButton, kCaret},
                 {kBack, kButtonLit, quad(6, 100.5f, 200.5f, 110.5f, 220.5f)}, PixelRect{99, 199, 303, 243}},
        AreaCase{"the_background_changed", {kBack, kButton}, {quad(7, 0, 0, 800, 600), kButton}, std::nullopt},
        AreaCase{"clamped_to_the_buffer", {kBack}, {kBack, quad(8, -50, 590, 30, 700)}, PixelRect{0, 589, 32, 11}},
        AreaCase{"only_off_the_buffer", {kBack}, {kBack, quad(9, 900, 10, 950, 20)}, PixelRect{0, 0, 0, 0}},
        AreaCase{"a_broken_quad_changes_everything", {kBack}, {kBack, quad(10, NAN, 0, 1, 1)}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameChange, AFootprintIsTheBoxAroundItsVertices)
{
    platform::gpu::SpriteVertex vertices[4];
    const float corners[4][2] = {{10, 20}, {40, 5}, {-3, 25}, {30, 50}};
    for (int i = 0; i < 4; ++i)
        vertices[i].x = corners[i][0], vertices[i].y = corners[i][1];
    const sQuadFootprint footprint = Engine::footprintOf(vertices, 4, 42);
    EXPECT_EQ(footprint.digest, 42u);
    EXPECT_EQ(footprint.left, -3.0f);
    EXPECT_EQ(footprint.top, 5.0f);
    EXPECT_EQ(footprint.right, 40.0f);
    EXPECT_EQ(footprint.bottom, 50.0f);
}

} // namespace
