// Where a hotbed may stand, on the shipped farm's grid of plots and with the shipped hotbed row.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/kernel/cXML.h"
#include "game/simulation/cGameTables.h"
#include "game/farm/HotbedFit.h"
#include "game/farm/PlacedObjectDescriptions.h"
#include "tests/support/TempDir.h"

namespace
{

// Reads the shipped tables once per test and lays the plots out afresh, so a test may change
// single plots without disturbing the next one.
class HotbedFit : public ::testing::Test
{
protected:
    HotbedFit()
    {
        const std::filesystem::path data = std::filesystem::path(FARM_SOURCE_DIR) / "data";
        tables.readTables(*Engine::cXML::fromBytes(test::readFile(data / "Game.xml"), "Game.xml"));
        sense_radius = readHotbedSenseRadius(
            *Engine::cXML::fromBytes(test::readFile(data / "AAreas/Hotbed.xml"), "AAreas/Hotbed.xml"));
        // The farm's 7 rows of 10 plots, all owned.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 10; ++column)
            {
                // Plots are stored row by row, so an index is row * 10 + column: 11 is row 1,
                // column 1, centred at (252, 178).
                sHotbedPlot plot;
                plot.centre = Vector2(192.0f + 60.0f * static_cast<float>(column), 132.0f + 46.0f * static_cast<float>(row));
                plot.owned = true;
                plots.push_back(plot);
            }
    }

    // Gives the index of the plot the hotbed would anchor to, or -1 when it may not stand there.
    // No plot here is held by uid 500, so a reservation set by a test counts as another hotbed's
    // unless its own uid is passed.
    int fit(const Vector2& point, std::int32_t uid = 500) const
    {
        const sHotbedInfo& row = tables.getHotbedInfo(0);
        return fitHotbed(plots, point, row.size, row.offset, sense_radius, uid);
    }
    // The centre of the block of 2 x 2 plots whose top-left plot is index.
    Vector2 blockCentre(std::size_t index) const
    {
        // Half a column step and half a row step: for index 11 the block of 11, 12, 21 and 22 is
        // centred at (282, 201).
        return Vector2(plots[index].centre.x + 30.0f, plots[index].centre.y + 23.0f);
    }

    cGameTables tables;
    float sense_radius = 0.0f;
    std::vector<sHotbedPlot> plots;
};

TEST_F(HotbedFit, OverFourOwnedPlotsItAnchorsToTheTopLeftOne)
{
    EXPECT_EQ(fit(blockCentre(11)), 11);
    const sHotbedInfo& row = tables.getHotbedInfo(0);
    // The offset leads from the hotbed's position to its anchor, so it is taken off the plot's
    // centre to get the position back.
    const Vector2 snapped(plots[11].centre.x - row.offset.x, plots[11].centre.y - row.offset.y);
    EXPECT_FLOAT_EQ(snapped.x, blockCentre(11).x) << "anchored, it covers the block exactly";
    EXPECT_FLOAT_EQ(snapped.y, blockCentre(11).y);
    EXPECT_EQ(fit(Vector2(blockCentre(11).x + 6.0f, blockCentre(11).y - 4.0f)), 11) << "a little off still snaps";
}

TEST_F(HotbedFit, RefusedOverOtherThanFourFreeOwnedPlots)
{
    EXPECT_EQ(fit(plots[11].centre), -1) << "centred on one plot it lies over one or two";
    EXPECT_EQ(fit(Vector2(60.0f, 300.0f)), -1) << "over no plot";
    plots[12].owned = false;
    EXPECT_EQ(fit(blockCentre(11)), -1) << "a plot not owned";
    plots[12].owned = true;
    plots[21].hotbed = 7;
    EXPECT_EQ(fit(blockCentre(11)), -1) << "held by another hotbed";
    EXPECT_EQ(fit(blockCentre(11), 7), 11) << "its own plots";
    // The reservation is lifted first, so only the cover set next can cause the refusal.
    plots[21].hotbed = -1;
    plots[22].under_hotbed = true;
    EXPECT_EQ(fit(blockCentre(11)), -1) << "still covered by a broken one";
}

TEST_F(HotbedFit, RefusedWithoutAnOwnedPlotWithinTheSenseRadius)
{
    // Four owned plots under it, but the one nearest its foot is too far away to anchor it.
    std::vector<sHotbedPlot> spread;
    for (const Vector2& centre : {Vector2(0, 0), Vector2(10, 0), Vector2(0, 10), Vector2(10, 10)})
    {
        sHotbedPlot plot;
        plot.centre = centre;
        plot.owned = true;
        spread.push_back(plot);
    }
    // All four plots are about 7.1 units from the foot, within 20, and the tie goes to the first.
    EXPECT_EQ(fitHotbed(spread, Vector2(5, 5), Vector2(40, 40), Vector2(0, 0), 20.0f, 1), 0);
    // The plots under it are the same, but the offset puts the foot about 195 units from the
    // nearest one.
    EXPECT_EQ(fitHotbed(spread, Vector2(5, 5), Vector2(40, 40), Vector2(200, 0), 20.0f, 1), -1);
}

} // namespace
