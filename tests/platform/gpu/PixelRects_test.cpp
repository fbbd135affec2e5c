#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <random>
#include <vector>

#include "platform/gpu/DrawnArea.h"
#include "platform/gpu/PixelRects.h"

namespace
{

using platform::gpu::DrawnArea;
using platform::gpu::PixelRect;

bool coversPixel(const std::vector<PixelRect>& rects, int x, int y)
{
    for (const PixelRect& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return true;
    return false;
}

// The folded rectangles hold every pixel the given ones held, no two of them overlap, and there are no
// more than asked for.
void expectFoldedApart(const std::vector<PixelRect>& given, const std::vector<PixelRect>& folded, std::size_t most)
{
    EXPECT_LE(folded.size(), std::max<std::size_t>(most, 1));
    for (std::size_t a = 0; a < folded.size(); ++a)
    {
        EXPECT_FALSE(platform::gpu::isEmptyRect(folded[a])) << "rectangle " << a << " is empty";
        for (std::size_t b = a + 1; b < folded.size(); ++b)
            EXPECT_FALSE(platform::gpu::overlaps(folded[a], folded[b])) << "rectangles " << a << " and " << b;
    }
    // Every pixel of the given ones is marked, then unmarked where a folded one holds it.
    const PixelRect bounds = platform::gpu::boundsOf(given);
    std::vector<char> lost(std::size_t(platform::gpu::areaOf(bounds)), 0);
    const auto mark = [&](const PixelRect& rect, char value) {
        const PixelRect inside = platform::gpu::intersectionOf(rect, bounds);
        for (int y = inside.y; y < inside.y + inside.height; ++y)
            for (int x = inside.x; x < inside.x + inside.width; ++x)
                lost[std::size_t(y - bounds.y) * std::size_t(bounds.width) + std::size_t(x - bounds.x)] = value;
    };
    for (const PixelRect& rect : given)
        if (!platform::gpu::isEmptyRect(rect))
            mark(rect, 1);
    for (const PixelRect& rect : folded)
        mark(rect, 0);
    const auto first_lost = std::find(lost.begin(), lost.end(), 1);
    if (first_lost != lost.end())
    {
        const auto at = int(first_lost - lost.begin());
        ADD_FAILURE() << "lost the pixel " << bounds.x + at % bounds.width << "," << bounds.y + at / bounds.width;
    }
}

// Folding random rectangles of a 200x150 buffer: the result holds every pixel they held, no two of its
// rectangles overlap, and there are no more than asked for.
TEST(PixelRects, FoldedRectanglesHoldEveryPixelWithoutOverlapping)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<PixelRect> given;
        const int count = 1 + int(random() % 30);
        for (int i = 0; i < count; ++i)
            given.push_back({int(random() % 190), int(random() % 140), 1 + int(random() % 30), 1 + int(random() % 20)});
        const std::size_t most = 1 + random() % 8;
        const std::int64_t waste = random() % 2 ? 0 : 400;
        std::vector<PixelRect> folded = given;
        platform::gpu::foldRects(folded, most, waste);

        ASSERT_LE(folded.size(), most) << "round " << round;
        for (std::size_t a = 0; a < folded.size(); ++a)
            for (std::size_t b = a + 1; b < folded.size(); ++b)
                ASSERT_FALSE(platform::gpu::overlaps(folded[a], folded[b])) << "round " << round;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 220; ++x)
            {
                if (coversPixel(given, x, y))
                {
                    ASSERT_TRUE(coversPixel(folded, x, y)) << "round " << round << " lost " << x << "," << y;
                }
            }
    }
}

// Many overlapping rectangles, as the walking figures of a busy screen make them, with a pass worth as
// many pixels as the frame's changes use: whether cut or folded, they stay held and apart.
TEST(PixelRects, ManyOverlappingRectanglesAreHeldWithoutOverlapping)
{
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round)
    {
        std::vector<PixelRect> given;
        const int count = 1 + int(random() % 256);
        const int size = 4 + int(random() % 60);
        for (int i = 0; i < count; ++i)
            given.push_back({int(random() % 300), int(random() % 200), 1 + int(random() % size), 1 + int(random() % size)});
        const std::size_t most = 1 + random() % 16;
        std::vector<PixelRect> folded = given;
        platform::gpu::foldRects(folded, most, 4096);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        expectFoldedApart(given, folded, most);
        if (::testing::Test::HasFailure())
            return;
    }
}

// The parts of a 40x30 rectangle outside a cut: each pixel of it outside the cut in exactly one part,
// and no other pixel in any.
struct CutCase
{
    const char* name;
    PixelRect cut;
    int pieces;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class CutAway : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutAway, LeavesEachPixelOutsideTheCutInOnePiece)
{
    const PixelRect from{10, 20, 40, 30};
    const PixelRect& cut = GetParam().cut;
    PixelRect pieces[4];
    const int count = platform::gpu::cutAway(from, cut, pieces);
    EXPECT_EQ(count, GetParam().pieces);
    const std::vector<PixelRect> parts(pieces, pieces + count);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const bool outside_cut = coversPixel({from}, x, y) && !coversPixel({cut}, x, y);
            const auto holding = std::count_if(parts.begin(), parts.end(),
                                               [&](const PixelRect& part) { return coversPixel({part}, x, y); });
            ASSERT_EQ(holding, outside_cut ? 1 : 0) << "pixel " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(PixelRects, CutAway,
                         ::testing::Values(CutCase{"inside", {20, 30, 10, 10}, 4},
                                           CutCase{"over_the_top", {0, 0, 80, 30}, 1},
                                           CutCase{"over_a_corner", {40, 40, 30, 30}, 2},
                                           CutCase{"across_the_middle", {20, 0, 10, 80}, 2},
                                           CutCase{"into_one_side", {0, 30, 20, 10}, 3},
                                           CutCase{"over_all_of_it", {0, 0, 80, 80}, 0},
                                           CutCase{"apart", {60, 60, 5, 5}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hand-made cases of folding, the rectangles expected in reading order.
struct FoldCase
{
    const char* name;
    std::vector<PixelRect> given;
    std::size_t most;
    std::int64_t waste;
    std::vector<PixelRect> folded;
};

void PrintTo(const FoldCase& c, std::ostream* out)
{
    *out << c.name;
}

class FoldRects : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldRects, KeepApartWhatWouldWasteMuchAndFoldTheRest)
{
    const FoldCase& c = GetParam();
    std::vector<PixelRect> folded = c.given;
    platform::gpu::foldRects(folded, c.most, c.waste);
    EXPECT_EQ(folded, c.folded);
    expectFoldedApart(c.given, folded, c.most);
}

INSTANTIATE_TEST_SUITE_P(
    PixelRects, FoldRects,
    ::testing::Values(
        // A wide balloon over a narrow body: the box around both would add 7,200 pixels, so the body
        // keeps only its part under the balloon.
        FoldCase{"a_balloon_over_a_body_stays_apart_from_it",
                 {{0, 0, 100, 30}, {40, 20, 20, 100}}, 8, 4096, {{0, 0, 100, 30}, {40, 30, 20, 90}}},
        FoldCase{"overlapping_ones_that_waste_little_fold", {{0, 0, 50, 50}, {10, 10, 50, 50}}, 8, 4096,
                 {{0, 0, 60, 60}}},
        // A body overlapping the balloon above it and the one below: cut by each in turn.
        FoldCase{"a_chain_of_overlaps_is_cut_link_by_link",
                 {{0, 0, 100, 30}, {40, 20, 20, 100}, {30, 110, 100, 30}}, 8, 4096,
                 {{0, 0, 100, 30}, {40, 30, 20, 80}, {30, 110, 100, 30}}},
        FoldCase{"one_inside_another_is_taken_in", {{20, 20, 10, 10}, {0, 0, 100, 100}}, 8, 0, {{0, 0, 100, 100}}},
        FoldCase{"crossing_bars_are_three_rectangles", {{0, 40, 100, 20}, {40, 0, 20, 100}}, 8, 0,
                 {{40, 0, 20, 40}, {0, 40, 100, 20}, {40, 60, 20, 40}}},
        FoldCase{"crossing_bars_in_one_rectangle", {{0, 40, 100, 20}, {40, 0, 20, 100}}, 1, 0, {{0, 0, 100, 100}}},
        FoldCase{"past_the_most_the_nearest_fold",
                 {{0, 0, 10, 10}, {20, 0, 10, 10}, {200, 0, 10, 10}, {220, 0, 10, 10}, {400, 400, 10, 10}}, 3, 0,
                 {{0, 0, 30, 10}, {200, 0, 30, 10}, {400, 400, 10, 10}}},
        FoldCase{"empty_ones_are_dropped", {{5, 5, 0, 10}, {0, 0, 10, 10}, {50, 50, 10, -3}}, 8, 0, {{0, 0, 10, 10}}},
        FoldCase{"nothing_given", {}, 8, 4096, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting again and again costs the square of the pieces, so only so many are cut (64 for 8 rectangles).
// A long bar crossed by thirty close narrow ones cuts each in two (sixty pieces, folding together above
// and below it); crossed by forty, the cutting stops and the rest fold with the long bar into the one
// rectangle around them all.
TEST(PixelRects, PastItsPiecesTheCuttingStops)
{
    const struct
    {
        int crossing;
        std::vector<PixelRect> folded;
    } cases[] = {{30, {{300, 0, 118, 100}, {0, 100, 800, 10}, {300, 110, 118, 190}}}, {40, {{0, 0, 800, 300}}}};
    for (const auto& c : cases)
    {
        std::vector<PixelRect> given{{0, 100, 800, 10}};
        for (int i = 0; i < c.crossing; ++i)
            given.push_back({300 + i * 4, 0, 2, 300});
        std::vector<PixelRect> folded = given;
        platform::gpu::foldRects(folded, 8, 4096);
        SCOPED_TRACE(::testing::Message() << c.crossing << " bars crossing");
        EXPECT_EQ(folded, c.folded);
        expectFoldedApart(given, folded, 8);
    }
}

TEST(PixelRects, RectanglesApartStayApartAndNearOnesFold)
{
    std::vector<PixelRect> apart{{0, 0, 10, 10}, {100, 100, 10, 10}};
    platform::gpu::foldRects(apart, 8, 100);
    EXPECT_EQ(apart.size(), 2u) << "folding them would add 12,000 pixels";

    std::vector<PixelRect> near{{0, 0, 10, 10}, {12, 0, 10, 10}};
    platform::gpu::foldRects(near, 8, 100);
    ASSERT_EQ(near.size(), 1u) << "folding them adds 20 pixels";
    EXPECT_EQ(near.front(), (PixelRect{0, 0, 22, 10}));
}

// Hundreds of changes apart (scattered glyphs, say) are not folded pair by pair: they become the one
// rectangle around them.
TEST(PixelRects, ManyRectanglesApartBecomeTheOneAroundThem)
{
    std::vector<PixelRect> dots;
    for (int i = 0; i < 400; ++i)
        dots.push_back({(i % 20) * 40, (i / 20) * 30, 3, 3});
    platform::gpu::foldRects(dots, 8, 0);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots.front(), (PixelRect{0, 0, 763, 573}));
}

// A back buffer's changed part: draws under one clip count once, draws apart stay apart, and a draw
// without a clip makes the whole buffer changed.
TEST(DrawnArea, KeepsTheChangedRectanglesUntilForgotten)
{
    DrawnArea drawn;
    EXPECT_TRUE(drawn.isEmpty());
    const PixelRect left{10, 10, 20, 20}, right{500, 400, 30, 30};
    drawn.add(&left);
    drawn.add(&left);
    drawn.add(&right);
    const PixelRect inside{12, 12, 5, 5};
    drawn.add(&inside);
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.rects(), (std::vector<PixelRect>{left, right}));
    EXPECT_EQ(drawn.rect(), (PixelRect{10, 10, 520, 420}));

    const PixelRect across{25, 25, 10, 10};
    drawn.add(&across);
    EXPECT_EQ(drawn.rects().size(), 2u) << "an overlapping draw folds into the rectangle it overlaps";
    EXPECT_TRUE(platform::gpu::contains(drawn.rect(), across));

    const PixelRect nothing{40, 40, 0, 10};
    drawn.add(&nothing);
    EXPECT_EQ(drawn.rects().size(), 2u);

    drawn.add(nullptr);
    EXPECT_TRUE(drawn.isWhole());
    drawn.forget();
    EXPECT_TRUE(drawn.isEmpty());
    EXPECT_FALSE(drawn.isWhole());
}

TEST(DrawnArea, FoldsPastItsMostRectangles)
{
    DrawnArea drawn;
    for (int i = 0; i < 40; ++i)
    {
        const PixelRect dot{(i % 8) * 100, (i / 8) * 100, 4, 4};
        drawn.add(&dot);
    }
    EXPECT_LE(drawn.rects().size(), DrawnArea::kMaxRects);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(coversPixel(drawn.rects(), (i % 8) * 100 + 1, (i / 8) * 100 + 1)) << "dot " << i;
}

} // namespace
