// The warehouse's and the water source's level rows as their layouts give them, whole, clipped or
// damaged.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/cXML.h"
#include "game/farm/FarmBuildingLevels.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

std::unique_ptr<Engine::cXML> parseLevels(const std::string& text)
{
    return Engine::cXML::fromBytes(text, "test.xml");
}

// Derives the values from i so that a row can be recognised after reading: row 1 costs 100, needs
// farm level 2 and has the mask m1.png.
std::string warehouseRow(int i, int capacity, int picture_row)
{
    return "<Up" + std::to_string(i) + " ProductionNum=\"" + std::to_string(capacity) + "\" Cost=\"" +
           std::to_string(i * 100) + "\" ImageId=\"" + std::to_string(picture_row) + "\" Level=\"" +
           std::to_string(i + 1) + "\" texture_mask=\"m" + std::to_string(i) + ".png\"/>";
}

TEST(FarmBuildingLevels, WarehouseRowsReadInOrder)
{
    // Up1 is written before Up0 on purpose: rows are found by their number, not by their place in
    // the file. No star price is given, so it reads as 0.
    const auto info = parseLevels("<Info><Upgrades>" + warehouseRow(1, 150, 0) + warehouseRow(0, 60, 0) +
                            "</Upgrades></Info>");
    const auto rows = readWareHouseLevels(*info, "Warehouse.xml");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].capacity, 60);
    EXPECT_EQ(rows[1].capacity, 150);
    EXPECT_EQ(rows[1].cost, 100);
    EXPECT_EQ(rows[1].farm_level, 2);
    EXPECT_EQ(rows[1].picture_row, 0) << "a level may show another row's look";
    EXPECT_EQ(rows[1].star_price, 0);
    EXPECT_EQ(rows[1].texture_mask, "m1.png");
}

TEST(FarmBuildingLevels, RowsAreClippedToTheBuildingsLevels)
{
    std::string warehouse;
    std::string water;
    // Seven rows for each building, more than either has levels: the warehouse keeps five and the
    // water source three. The last water row kept is number 2, with speed 10 + 2 = 12.
    for (int i = 0; i < 7; ++i)
    {
        warehouse += warehouseRow(i, 10 * (i + 1), i);
        water += "<Up" + std::to_string(i) + " WaterCapacity=\"300\" Speed=\"" + std::to_string(10 + i) + "\"/>";
    }
    EXPECT_EQ(readWareHouseLevels(*parseLevels("<Info><Upgrades>" + warehouse + "</Upgrades></Info>"), "w").size(), 5u);
    const auto levels = readWaterSourceLevels(*parseLevels("<Info><Upgrades>" + water + "</Upgrades></Info>"), "s");
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_FLOAT_EQ(levels[2].speed, 12.0f);
    EXPECT_FLOAT_EQ(levels[0].water_capacity, 300.0f);
}

TEST(FarmBuildingLevels, AMissingRowEndsTheLevelsWithAReport)
{
    uitest::ErrorLogCapture errors;
    // Up2 is dropped together with the missing Up1. Moving it down would give level 1 the values
    // of level 2, because the index is the level.
    const auto rows = readWareHouseLevels(
        *parseLevels("<Info><Upgrades>" + warehouseRow(0, 60, 0) + warehouseRow(2, 300, 0) + "</Upgrades></Info>"),
        "AAreas/Warehouse.xml");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(errors.mentions("\"AAreas/Warehouse.xml\": the levels end at Up1")) << errors.text();
}

TEST(FarmBuildingLevels, APictureRowOutsideTheRowsShowsTheLevelsOwn)
{
    uitest::ErrorLogCapture errors;
    // With two rows the valid picture rows are 0 and 1. Both -1 and 7 fall back to the row's own
    // index.
    const auto rows = readWareHouseLevels(
        *parseLevels("<Info><Upgrades>" + warehouseRow(0, 60, -1) + warehouseRow(1, 90, 7) + "</Upgrades></Info>"),
        "AAreas/Warehouse.xml");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].picture_row, 0);
    EXPECT_EQ(rows[1].picture_row, 1);
    EXPECT_TRUE(errors.mentions("Up1 shows the picture row 7")) << errors.text();
}

TEST(FarmBuildingLevels, NoInfoOrNoUpgradesGivesNoLevels)
{
    // Missing elements give an empty list, so callers have to cope with a building that has no
    // levels.
    EXPECT_TRUE(readWareHouseLevels(*parseLevels("<Info/>"), "w").empty());
    EXPECT_TRUE(readWaterSourceLevels(*parseLevels("<Info><Upgrades/></Info>"), "s").empty());
}

TEST(FarmBuildingLevels, SavedLevelsOutsideTheRowsAreClamped)
{
    uitest::ErrorLogCapture errors;
    EXPECT_EQ(clampLevel(2, 5, "The warehouse"), 2);
    EXPECT_FALSE(errors.mentions("warehouse"));
    // The second argument is the number of rows, so the highest level is one less: 9 of 5 becomes
    // 4. Without rows the answer is -1, which must not be used as an index.
    EXPECT_EQ(clampLevel(9, 5, "The warehouse"), 4);
    EXPECT_TRUE(errors.mentions("The warehouse level 9 does not exist; it is 4.")) << errors.text();
    EXPECT_EQ(clampLevel(-1, 3, "The water source"), 0);
    EXPECT_EQ(clampLevel(0, 0, "The water source"), -1) << "no rows, no level";
}

} // namespace
