#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpu/WindowSubCopy.h"

namespace
{

using platform::gpu::PixelRect;

std::vector<PixelRect> screenCopiesOf(const std::vector<PixelRect>& changed)
{
    std::vector<PixelRect> copies{{1, 2, 3, 4}}; // what a present before left there
    platform::gpu::screenCopiesOf(changed, copies);
    return copies;
}

// The screen copies of a present: changes near one another go to the screen as one copy (each copy is a
// request the window system answers), changes far apart as copies of their own, never more than the most.
struct CopyCase
{
    const char* name;
    std::vector<PixelRect> changed;
    std::vector<PixelRect> copies;
};

class ScreenCopies : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(ScreenCopies, NearChangesAreOneCopyAndFarOnesTheirOwn)
{
    EXPECT_EQ(screenCopiesOf(GetParam().changed), GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(
    Present, ScreenCopies,
    ::testing::Values(
        CopyCase{"one_change", {{100, 100, 40, 64}}, {{100, 100, 40, 64}}},
        // Two figures 60 pixels apart: the copy around them holds 10,080 pixels that did not change.
        CopyCase{"two_figures_near", {{100, 100, 40, 64}, {200, 130, 40, 64}}, {{100, 100, 140, 94}}},
        // Opposite corners: the copy around them would hold nearly the whole window.
        CopyCase{"opposite_corners", {{0, 0, 40, 40}, {760, 560, 40, 40}}, {{0, 0, 40, 40}, {760, 560, 40, 40}}},
        CopyCase{"nothing", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenCopies, ManyChangesApartBecomeAtMostTheMostCopiesHoldingThemAll)
{
    std::vector<PixelRect> changed;
    for (int i = 0; i < 12; ++i)
        changed.push_back({(i % 4) * 200, (i / 4) * 200, 30, 30});
    const std::vector<PixelRect> copies = screenCopiesOf(changed);
    EXPECT_LE(copies.size(), platform::gpu::kMostScreenCopies);
    for (const PixelRect& change : changed)
    {
        bool held = false;
        for (const PixelRect& copy : copies)
            held = held || platform::gpu::contains(copy, change);
        EXPECT_TRUE(held) << "the change at " << change.x << "," << change.y << " is copied by none";
    }
    for (std::size_t a = 0; a < copies.size(); ++a)
        for (std::size_t b = a + 1; b < copies.size(); ++b)
            EXPECT_FALSE(platform::gpu::overlaps(copies[a], copies[b]));
}

} // namespace
