#include <gtest/gtest.h>

#include <cstdint>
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
