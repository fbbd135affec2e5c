/*
 * Compares the quad footprints of two successive frames and checks which pixel rectangles
 * changedAreas reports for an 800 x 600 buffer. The table gives exact rectangles; two tests with
 * many generated quads check only that the changes are held, that the rectangles do not overlap
 * and that there are at most kMaxChangedAreas. The last test covers footprintOf, which makes a
 * footprint from vertices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "engine/devices/graphics/FrameChange.h"
#include "platform/gpu/PixelRects.h"

namespace
{

using Engine::sQuadFootprint;
using platform::gpu::PixelRect;

// The digest stands for the look of a quad: kButton and kButtonLit share one box and differ only
// in the digest, which is enough to count as a change.
sQuadFootprint quad(std::uint64_t digest, float left, float top, float right, float bottom)
{
    return {digest, left, top, right, bottom};
}

// Covers the whole buffer and comes first in both lists of the generated tests, which is why their
// checking loops start at index 1.
const sQuadFootprint kBack = quad(1, 0, 0, 800, 600);
// Edges on half pixels, so that the expected rectangle shows the rounding.
const sQuadFootprint kCaret = quad(2, 100.5f, 200.5f, 110.5f, 220.5f);
const sQuadFootprint kButton = quad(3, 300, 400, 400, 440);
const sQuadFootprint kButtonLit = quad(4, 300, 400, 400, 440);
const sQuadFootprint kButtonMoved = quad(5, 310, 380, 410, 420);

using Areas = std::optional<std::vector<PixelRect>>;

struct AreaCase
{
    const char* name;
    std::vector<sQuadFootprint> shown;
    std::vector<sQuadFootprint> next;
    // No value and an empty list are different answers: the first is expected for equal frames, a
    // changed background or a NaN coordinate, the second when the only change lies off the buffer.
    Areas areas;
};

// The rectangles in a fixed order, for comparing.
Areas sorted(Areas areas)
{
    // An answer without a value passes through unchanged. Both sides of the comparison are sorted,
    // so the order in which changedAreas lists its rectangles does not matter.
    if (areas)
        std::sort(areas->begin(), areas->end(), [](const PixelRect& a, const PixelRect& b) {
            return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
        });
    return areas;
}

class ChangedAreas : public ::testing::TestWithParam<AreaCase>
{
};

TEST_P(ChangedAreas, CoverTheQuadsThatDifferBetweenTheTwoFrames)
{
    const AreaCase& c = GetParam();
    EXPECT_EQ(sorted(Engine::changedAreas(c.shown, c.next, 800, 600)), sorted(c.areas));
}

// Left and top round down; right and bottom round up and gain one more pixel. For the caret that
// is ceil(110.5) + 1 - 100 = 12 wide and 221 + 1 - 200 = 22 high; for the button 400 + 1 - 300 =
// 101 wide.
const PixelRect kCaretPixels{100, 200, 12, 22};
const PixelRect kButtonPixels{300, 400, 101, 41};

// Nearby changes join, distant ones stay apart. The moved button spans 300 to 411 and 380 to 441,
// hence 111 x 61. Two small quads nine columns apart become one rectangle of 31 x 11. The figure's
// balloon covers rows 280 to 310, so the body's rectangle starts at 311 and the two do not
// overlap. At the border, -50 to 30 becomes 0 to 31, and the height stops at 600 - 590 = 10.
INSTANTIATE_TEST_SUITE_P(
    FrameChange, ChangedAreas,
    ::testing::Values(
        AreaCase{"equal_frames", {kBack, kButton}, {kBack, kButton}, std::nullopt},
        AreaCase{"a_quad_added_last", {kBack, kButton}, {kBack, kButton, kCaret}, Areas{{kCaretPixels}}},
        AreaCase{"a_quad_gone", {kBack, kCaret, kButton}, {kBack, kButton}, Areas{{kCaretPixels}}},
        AreaCase{"a_quad_changed_its_look_in_place", {kBack, kButton}, {kBack, kButtonLit}, Areas{{kButtonPixels}}},
        AreaCase{"a_quad_moved_covers_both_places", {kBack, kButton, kCaret}, {kBack, kButtonMoved, kCaret},
                 Areas{{PixelRect{300, 380, 111, 61}}}},
        AreaCase{"quads_changed_apart_are_two_rectangles", {kBack, kButton, kCaret},
                 {kBack, kButtonLit, quad(6, 100.5f, 200.5f, 110.5f, 220.5f)}, Areas{{kCaretPixels, kButtonPixels}}},
        AreaCase{"an_unchanged_quad_between_changes_is_left_alone",
                 {kBack, kCaret, kButton, quad(11, 700, 500, 720, 520)},
                 {kBack, quad(12, 100.5f, 200.5f, 110.5f, 220.5f), kButton, quad(13, 700, 510, 720, 530)},
                 Areas{{kCaretPixels, PixelRect{700, 500, 21, 31}}}},
        AreaCase{"quads_added_in_between_leave_the_others_alone",
                 {kBack, kButton, kCaret},
                 {kBack, quad(14, 600, 100, 610, 110), kButton, kCaret},
                 Areas{{PixelRect{600, 100, 11, 11}}}},
        AreaCase{"two_overlapping_quads_that_swap_change_where_they_overlap",
                 {kBack, kButton, kButtonMoved, kCaret}, {kBack, kButtonMoved, kButton, kCaret},
                 Areas{{kButtonPixels}}},
        AreaCase{"changes_close_together_are_one_rectangle", {kBack},
                 {kBack, quad(15, 100, 100, 110, 110), quad(16, 120, 100, 130, 110)},
                 Areas{{PixelRect{100, 100, 31, 11}}}},
        // A customer a step further: the box around balloon and body would hold 7,200 pixels that did
        // not change, so the body below the balloon is a rectangle of its own.
        AreaCase{"a_walking_figure_is_its_balloon_and_the_body_below_it",
                 {kBack, quad(20, 140, 300, 160, 400), quad(21, 100, 280, 200, 310)},
                 {kBack, quad(22, 142, 300, 162, 400), quad(23, 102, 280, 202, 310)},
                 Areas{{PixelRect{100, 280, 103, 31}, PixelRect{140, 311, 23, 90}}}},
        AreaCase{"the_background_changed", {kBack, kButton}, {quad(7, 0, 0, 800, 600), kButton}, std::nullopt},
        AreaCase{"clamped_to_the_buffer", {kBack}, {kBack, quad(8, -50, 590, 30, 700)},
                 Areas{{PixelRect{0, 590, 31, 10}}}},
        AreaCase{"only_off_the_buffer", {kBack}, {kBack, quad(9, 900, 10, 950, 20)}, Areas{std::vector<PixelRect>{}}},
        AreaCase{"a_broken_quad_changes_everything", {kBack}, {kBack, quad(10, NAN, 0, 1, 1)}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Many small changes spread over the buffer: a few rectangles that do not overlap and hold them all.
TEST(FrameChange, ManyChangesApartFoldIntoAFewRectanglesThatHoldThemAll)
{
    std::vector<sQuadFootprint> shown{kBack}, next{kBack};
    for (int i = 0; i < 40; ++i)
    {
        // The remainders scatter the quads the same way on every run and keep them inside: x is at
        // most 759, so a moved quad ends at 774 at the latest, and y + 14 at 573.
        const float x = float((i * 137) % 760), y = float((i * 251) % 560);
        // Digests 100 to 139 here and 200 to 239 below: no quad of one frame matches one of the
        // other except the background.
        shown.push_back(quad(100 + i, x, y, x + 12, y + 12));
        next.push_back(quad(200 + i, x + 3, y + 2, x + 15, y + 14));
    }
    const Areas areas = Engine::changedAreas(shown, next, 800, 600);
    ASSERT_TRUE(areas);
    EXPECT_LE(areas->size(), Engine::kMaxChangedAreas);
    for (std::size_t a = 0; a < areas->size(); ++a)
        for (std::size_t b = a + 1; b < areas->size(); ++b)
            EXPECT_FALSE(platform::gpu::overlaps((*areas)[a], (*areas)[b])) << a << " and " << b << " overlap";
    for (const auto* list : {&shown, &next})
        for (std::size_t i = 1; i < list->size(); ++i)
        {
            // The coordinates are whole numbers, so the conversion to int loses nothing and the
            // box is 12 x 12.
            const sQuadFootprint& q = (*list)[i];
            const PixelRect box{int(q.left), int(q.top), int(q.right - q.left), int(q.bottom - q.top)};
            // A single rectangle has to hold the entire quad, which is stricter than the pixel by
            // pixel check of the next test.
            const bool held = std::any_of(areas->begin(), areas->end(),
                                          [&](const PixelRect& area) { return platform::gpu::contains(area, box); });
            EXPECT_TRUE(held) << "the quad at " << q.left << "," << q.top << " is in no rectangle";
        }
}

// Customers walking over one another, each a body under a price balloon, all a step further in the next
// frame: the areas hold every pixel of each quad that changed, never overlap, and are no more than the most.
TEST(FrameChange, FiguresWalkingOverOneAnotherAreHeldByAreasApart)
{
    // A fixed seed, and remainders instead of a library distribution, give the same figures on
    // every platform.
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<sQuadFootprint> shown{kBack}, next{kBack};
        std::uint64_t digest = 100;
        for (int figure = 0; figure < 30; ++figure)
        {
            // The limits keep each figure inside the buffer even after its step: at most 699 + 90
            // + 3 = 792 across and 449 + 140 = 589 down.
            const float x = float(random() % 700), y = float(random() % 450), step = float(1 + random() % 3);
            // The same figure goes into both lists, displaced by its step in the second. The
            // digest runs on across both, so each of these quads counts as changed.
            for (auto [list, dx] : {std::pair{&shown, 0.0f}, std::pair{&next, step}})
            {
                // The body begins five rows above the balloon's lower edge, so the two overlap,
                // and the balloon is added later.
                list->push_back(quad(digest++, x + 20 + dx, y + 30, x + 60 + dx, y + 140));
                list->push_back(quad(digest++, x + dx, y, x + 90 + dx, y + 35));
            }
        }
        const Areas areas = Engine::changedAreas(shown, next, 800, 600);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ASSERT_TRUE(areas);
        EXPECT_LE(areas->size(), Engine::kMaxChangedAreas);
        // One mark per pixel, row by row. A quad may be split among several rectangles, so its
        // pixels are checked against their union.
        std::vector<char> held(800 * 600, 0);
        for (std::size_t a = 0; a < areas->size(); ++a)
        {
            const PixelRect& area = (*areas)[a];
            for (std::size_t b = a + 1; b < areas->size(); ++b)
                EXPECT_FALSE(platform::gpu::overlaps(area, (*areas)[b])) << a << " and " << b << " overlap";
            // Writes straight into the marks, which relies on the rectangles being clamped to the
            // buffer.
            for (int y = area.y; y < area.y + area.height; ++y)
                std::fill_n(held.begin() + y * 800 + area.x, area.width, 1);
        }
        for (const auto* list : {&shown, &next})
            for (std::size_t i = 1; i < list->size(); ++i)
            {
                const sQuadFootprint& q = (*list)[i];
                // The pixels the quad touches: edges rounded outwards, without the extra pixel
                // that the reported rectangles have.
                for (int y = int(std::floor(q.top)); y < std::min(600, int(std::ceil(q.bottom))); ++y)
                    for (int x = int(std::floor(q.left)); x < std::min(800, int(std::ceil(q.right))); ++x)
                        ASSERT_TRUE(held[std::size_t(y) * 800 + std::size_t(x)])
                            << "the pixel " << x << "," << y << " of the quad at " << q.left << "," << q.top;
            }
    }
}

TEST(FrameChange, AFootprintIsTheBoxAroundItsVertices)
{
    platform::gpu::SpriteVertex vertices[4];
    // Left comes from the third corner, top and right from the second, bottom from the fourth; the
    // first gives none, so the result is right only if all corners are looked at.
    const float corners[4][2] = {{10, 20}, {40, 5}, {-3, 25}, {30, 50}};
    for (int i = 0; i < 4; ++i)
        vertices[i].x = corners[i][0], vertices[i].y = corners[i][1];
    const sQuadFootprint footprint = Engine::footprintOf(vertices, 4, 42);
    EXPECT_EQ(footprint.digest, 42u);
    // The negative edge is kept: clamping to the buffer is no part of the footprint.
    EXPECT_EQ(footprint.left, -3.0f);
    EXPECT_EQ(footprint.top, 5.0f);
    EXPECT_EQ(footprint.right, 40.0f);
    EXPECT_EQ(footprint.bottom, 50.0f);
}

} // namespace
