/*
 * Checks how rectangles are handed out on a limited number of equal pages. Each test builds a
 * packer from a page width, a page height and a page limit, then drives it through place and
 * release. A spot carries only page, x and y, so the tests keep the width and height themselves
 * and pass the same ones back on release. The cases run from bounds and overlap, through fill rate
 * and the page limit, to the reuse of released room.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "platform/gpu/SharedPagePacker.h"

namespace
{

using platform::gpu::SharedPagePacker;

// Edges are half-open, so rectangles that only touch do not overlap: one at x 0 with width 50 and
// one at x 50 are apart, because 50 < 50 is false.
bool overlap(const SharedPagePacker::Spot& a, int aw, int ah, const SharedPagePacker::Spot& b, int bw, int bh)
{
    return a.page == b.page && a.x < b.x + bw && b.x < a.x + aw && a.y < b.y + bh && b.y < a.y + ah;
}

TEST(SharedPagePacker, PlacesRectanglesWithoutOverlapInsideThePage)
{
    SharedPagePacker packer(256, 200, 1);
    struct Placed
    {
        SharedPagePacker::Spot spot;
        int width, height;
    };
    std::vector<Placed> placed;
    // The eight areas add up to 24,340 of the page's 51,200 pixels, so the page has room to spare
    // and a refusal fails the test.
    const int sizes[][2] = {{50, 40},  {100, 40}, {90, 36}, {30, 60},
                            {200, 20}, {120, 58}, {10, 10}, {56, 40}};
    for (const auto& size : sizes)
    {
        const auto spot = packer.place(size[0], size[1]);
        ASSERT_TRUE(spot) << size[0] << "x" << size[1];
        EXPECT_GE(spot->x, 0);
        EXPECT_GE(spot->y, 0);
        EXPECT_LE(spot->x + size[0], 256);
        EXPECT_LE(spot->y + size[1], 200);
        for (const Placed& other : placed)
            EXPECT_FALSE(overlap(*spot, size[0], size[1], other.spot, other.width, other.height));
        placed.push_back({*spot, size[0], size[1]});
    }
}

// Pictures of many heights, as a game's icons, figures, buttons and panels are: placed one after
// another until the page refuses one, they fill most of it (rows as tall as their first picture would
// leave much of the page empty above the lower ones).
TEST(SharedPagePacker, PicturesOfManyHeightsFillMostOfAPage)
{
    SharedPagePacker packer(1024, 512, 1);
    const int sizes[][2] = {{256, 130}, {24, 24}, {40, 64}, {12, 34},  {96, 112}, {48, 48},  {160, 40},
                            {32, 14},   {80, 64}, {10, 6},  {120, 36}, {64, 56},  {200, 90}, {16, 16}};
    long long placed = 0;
    // The loop has no bound of its own: it ends only when place refuses, which the limit of one
    // page must bring about.
    for (int i = 0;; ++i)
    {
        const auto& size = sizes[i % std::size(sizes)];
        if (!packer.place(size[0], size[1]))
            break;
        placed += size[0] * size[1];
    }
    // The bound works out as 4,194,304 / 10 = 419,430 pixels. Multiplying before dividing keeps 8
    // / 10 from becoming zero.
    EXPECT_GE(placed, 1024 * 512 * 8 / 10) << "placed " << placed << " pixels of the page's " << 1024 * 512;
    EXPECT_EQ(packer.pageCount(), 1);
}

TEST(SharedPagePacker, OpensPagesUpToItsLimitThenRefuses)
{
    SharedPagePacker packer(100, 60, 2);
    EXPECT_FALSE(packer.place(101, 1)) << "wider than a page";
    EXPECT_FALSE(packer.place(1, 61)) << "taller than a page";
    const auto first = packer.place(100, 60);
    const auto second = packer.place(100, 60);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->page, 0);
    EXPECT_EQ(second->page, 1);
    EXPECT_FALSE(packer.place(1, 1)) << "both pages are full";
    EXPECT_FALSE(packer.place(0, 5));
}

TEST(SharedPagePacker, GivenBackRoomTakesTheNextRectangleOfItsSize)
{
    SharedPagePacker packer(100, 100, 1);
    const auto top = packer.place(100, 60);
    const auto bottom = packer.place(100, 40);
    ASSERT_TRUE(top && bottom);
    EXPECT_FALSE(packer.place(100, 40)) << "full";
    packer.release(*bottom, 100, 40);
    const auto again = packer.place(100, 40);
    ASSERT_TRUE(again) << "a picture of the same size made again";
    // Only y is compared, since a rectangle as wide as the page can only start at x 0.
    EXPECT_EQ(again->y, bottom->y);
    EXPECT_FALSE(packer.place(50, 40)) << "the room went to the one of its size";
}

TEST(SharedPagePacker, APageIsEmptyAgainOnlyWhenItHoldsNothing)
{
    SharedPagePacker packer(100, 100, 1);
    const auto top = packer.place(100, 60);
    const auto bottom = packer.place(100, 40);
    ASSERT_TRUE(top && bottom);
    packer.release(*top, 100, 60);
    // The release freed 60 of the 100 rows, too few for a rectangle of full height.
    EXPECT_FALSE(packer.place(100, 100)) << "one rectangle still holds its room";
    EXPECT_FALSE(packer.holdsNothing(0));
    packer.release(*bottom, 100, 40);
    EXPECT_TRUE(packer.holdsNothing(0));
    const auto whole = packer.place(100, 100);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->y, 0);
    // The page is now covered by one rectangle. If the 100 x 60 room released earlier were still
    // on offer, this call would succeed and overlap it.
    EXPECT_FALSE(packer.place(100, 60)) << "the rooms given back went with the emptied page";
    packer.release({7, 0, 0}, 1, 1); // an unknown page is nothing
}

} // namespace
