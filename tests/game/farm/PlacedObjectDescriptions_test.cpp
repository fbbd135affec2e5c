// The placed objects' description files: the readers on small texts, and the shipped files of
// data/AAreas read as the farm reads them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/kernel/cXML.h"
#include "game/simulation/cGameTables.h"
#include "game/farm/FarmBuildingLevels.h"
#include "game/farm/PlacedObjectDescriptions.h"
#include "tests/support/TempDir.h"

namespace
{

// The tree belongs to the caller. The tests dereference the result at once, often as a temporary
// inside one expression, so the text passed in has to parse.
std::unique_ptr<Engine::cXML> parseDescriptions(const std::string& text)
{
    return Engine::cXML::fromBytes(text, "test.xml");
}

// The name is relative to the data folder, for example AAreas/Spade.xml, and serves twice: to
// build the path and as the name handed on with the bytes. A fresh tree is parsed on each call.
std::unique_ptr<Engine::cXML> shipped(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(FARM_SOURCE_DIR) / "data" / name;
    return Engine::cXML::fromBytes(test::readFile(path), name);
}

// Four models go in and three come out, while the single shadow row stays single: the limit cuts a
// long list but does not pad a short one.
TEST(PlacedObjectDescriptions, ToolModelsAndShadowsAreClippedToTheModels)
{
    const auto root = parseDescriptions("<Spade><Info><Icons>"
                            "<M Name=\"One\" Size=\"48,40\" Mask=\"a.png\"/><M Name=\"Two\"/>"
                            "<M Name=\"Three\"/><M Name=\"Four\"/></Icons>"
                            "<ShadowConfigs><S offset=\"4,20\" size=\"48,16\"/></ShadowConfigs></Info></Spade>");
    // The row named Four is past the limit and is dropped. The size is asserted because the lines
    // below index into the list.
    const auto models = readToolModels(*root, kSpadeModelLimit);
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0].name, L"One");
    EXPECT_FLOAT_EQ(models[0].size.y, 40.0f);
    EXPECT_EQ(models[0].mask, "a.png");
    // A row without a Mask still counts as a model; its mask is just empty.
    EXPECT_TRUE(models[1].mask.empty()) << "no mask";
    const auto shadows = readShadowConfigs(*root, kSpadeModelLimit);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_FLOAT_EQ(shadows[0].offset.y, 20.0f);
    // A root without an Info gives an empty list, not a failure.
    EXPECT_TRUE(readToolModels(*parseDescriptions("<Spade/>"), kScytheModelLimit).empty());
}

// Bad poses are skipped before the limit is applied, so they use up no places in the result.
TEST(PlacedObjectDescriptions, OnlyThePosesTheFileGivesCount)
{
    // Of these four only "10,20" has two numbers. The others have no attribute, no number, or one
    // number.
    std::string text = "<Sprinkle><Poses><Pose pose=\"10,20\"/><Pose/><Pose pose=\"x\"/><Pose pose=\"30\"/>";
    // With the sixty added here there are 61 usable poses, and the result must still stop at
    // kSprinklePoseLimit.
    for (int i = 0; i < 60; ++i)
        text += "<Pose pose=\"" + std::to_string(i) + ",5\"/>";
    text += "</Poses></Sprinkle>";
    const auto poses = readSprinklePoses(*parseDescriptions(text));
    ASSERT_EQ(poses.size(), kSprinklePoseLimit);
    EXPECT_FLOAT_EQ(poses[0].x, 10.0f);
    // The second pose kept is the loop's first, "0,5". Its x alone could pass for a zeroed
    // placeholder, so the next line checks y as well.
    EXPECT_FLOAT_EQ(poses[1].x, 0.0f) << "the poses without two numbers are left out";
    EXPECT_FLOAT_EQ(poses[1].y, 5.0f);
    EXPECT_TRUE(readSprinklePoses(*parseDescriptions("<Sprinkle/>")).empty());
}

// A missing or negative radius falls back to 20, and a positive one such as 35 is taken as
// written.
TEST(PlacedObjectDescriptions, HotbedSenseRadiusAndLookSize)
{
    EXPECT_FLOAT_EQ(readHotbedSenseRadius(*parseDescriptions("<Hotbed/>")), 20.0f);
    EXPECT_FLOAT_EQ(readHotbedSenseRadius(*parseDescriptions("<Hotbed SenseRadius=\"-3\"/>")), 20.0f);
    EXPECT_FLOAT_EQ(readHotbedSenseRadius(*parseDescriptions("<Hotbed SenseRadius=\"35\"/>")), 35.0f);
    // Two states with different sizes show which one is used: the result is the 96 of A, not the 1
    // of B.
    const auto root = parseDescriptions("<Hotbed><States><A size=\"96,64\"/><B size=\"1,1\"/></States></Hotbed>");
    EXPECT_FLOAT_EQ(readHotbedLookSize(*root).x, 96.0f);
    // Without any state the size is zero, so a caller can tell that there is no look.
    EXPECT_FLOAT_EQ(readHotbedLookSize(*parseDescriptions("<Hotbed/>")).x, 0.0f);
}

// The fixture reads the game tables from the shipped Game.xml before each test, so that a layout
// can be held against the numbers the game uses with it.
class ShippedAreas : public ::testing::Test
{
protected:
    ShippedAreas() { tables.readTables(*shipped("Game.xml")); }

    // The "Info" of a shipped building's layout; the tree stays alive with the fixture.
    const Engine::iXML& info(const std::string& name)
    {
        // Replacing root frees the tree of the previous call, so a reference from an earlier
        // info() must not be used after the next one.
        root = shipped(name);
        Engine::iXML* found = nullptr;
        EXPECT_TRUE(root->getChild("Info", found) && found) << name;
        // A missing Info has already been recorded as a failure; returning the root instead keeps
        // the test from dereferencing null.
        return found ? *found : *root;
    }

    cGameTables tables;
    // Owns the tree that info() returns a reference into.
    std::unique_ptr<Engine::cXML> root;
};

TEST_F(ShippedAreas, WarehouseHasFiveGrowingLevels)
{
    const auto levels = readWareHouseLevels(info("AAreas/Warehouse.xml"), "AAreas/Warehouse.xml");
    ASSERT_EQ(levels.size(), 5u);
    // Only the two ends are bounded. As the loop below demands strict growth, every capacity
    // between them lies within 50 to 1000 too.
    EXPECT_GE(levels.front().capacity, 50);
    EXPECT_LE(levels.back().capacity, 1000);
    for (std::size_t i = 1; i < levels.size(); ++i)
    {
        EXPECT_GT(levels[i].capacity, levels[i - 1].capacity) << i;
        EXPECT_GT(levels[i].cost, levels[i - 1].cost) << i;
        // Capacity and cost must rise with each step, but two neighbouring levels may ask for the
        // same farm level.
        EXPECT_GE(levels[i].farm_level, levels[i - 1].farm_level) << i;
        EXPECT_FALSE(levels[i].texture_mask.empty()) << i;
    }
}

// The first lesson waters four plots with one pot (the well does not serve again until they hold water),
// and one pot serves the six plots a new farm owns from dry, and the first plots bought too.
TEST_F(ShippedAreas, WaterSourcePotHoldsTheFirstLessonsFourPlotFillings)
{
    const auto levels = readWaterSourceLevels(info("AAreas/WaterSource.xml"), "AAreas/WaterSource.xml");
    ASSERT_EQ(levels.size(), 3u);
    const float plot = tables.getFieldWaterCapacity();
    // With a plot capacity of zero the lower bound below would hold for any pot, so a positive one
    // is required first.
    ASSERT_GT(plot, 0.0f);
    // The pot must hold between six and ten fillings: for a plot of 10 units that is 60 to 100.
    EXPECT_GE(levels[0].water_capacity, 6.0f * plot);
    EXPECT_LE(levels[0].water_capacity, 10.0f * plot);
    EXPECT_GT(levels[1].speed, levels[0].speed) << "the hose pours faster than the pot";
    EXPECT_GT(levels[2].speed, levels[1].speed);
}

TEST_F(ShippedAreas, EveryToolModelOfTheTablesHasARow)
{
    const auto spade = shipped("AAreas/Spade.xml");
    const auto scythe = shipped("AAreas/Scythe.xml");
    // The braces turn the table's constant into a size_t, so both sides of the comparison have the
    // same type. The tables and the layout keep their counts separately, and this ties them
    // together.
    EXPECT_EQ(readToolModels(*spade, kSpadeModelLimit).size(), std::size_t{cGameTables::kSpadeModelCount});
    EXPECT_EQ(readShadowConfigs(*spade, kSpadeModelLimit).size(), std::size_t{cGameTables::kSpadeModelCount});
    EXPECT_EQ(readToolModels(*scythe, kScytheModelLimit).size(), std::size_t{cGameTables::kScytheModelCount});
    EXPECT_EQ(readShadowConfigs(*scythe, kScytheModelLimit).size(), std::size_t{cGameTables::kScytheModelCount});
    for (const sToolModelRow& row : readToolModels(*scythe, kScytheModelLimit))
    {
        EXPECT_FALSE(row.name.empty());
        EXPECT_FALSE(row.mask.empty());
    }
}

// Icons holds the looks and GhostIcons the carried looks. Both lists must fill the same limit, so
// that no seed kind has one without the other.
TEST_F(ShippedAreas, SeedPackageHasALookAndACarriedLookPerSeedKind)
{
    const auto package = shipped("AAreas/SeedPackage.xml");
    EXPECT_EQ(infoRows(*package, "Icons", kSeedLookLimit).size(), kSeedLookLimit);
    EXPECT_EQ(infoRows(*package, "GhostIcons", kSeedLookLimit).size(), kSeedLookLimit);
}

TEST_F(ShippedAreas, SprinklerPosesAreDistinctAndInsideTheWorkRectangle)
{
    const auto poses = readSprinklePoses(*shipped("AAreas/Sprinkle.xml"));
    // An empty list would let the loops below pass without checking a single pose.
    ASSERT_FALSE(poses.empty());
    const float radius = static_cast<float>(tables.getSprinkleInfo().radius);
    for (std::size_t i = 0; i < poses.size(); ++i)
    {
        EXPECT_TRUE(poses[i].x >= 40.0f && poses[i].x <= 760.0f && poses[i].y >= 80.0f && poses[i].y <= 500.0f)
            << "pose " << i;
        // Comparing only with earlier poses takes each pair once and never a pose with itself:
        // three poses give 1-0, 2-0 and 2-1.
        for (std::size_t j = 0; j < i; ++j)
        {
            // The straight-line distance is what counts. A radius of 80, for example, asks for
            // more than 20 between two poses.
            const float dx = poses[i].x - poses[j].x;
            const float dy = poses[i].y - poses[j].y;
            // Two poses so close that one nearest pose hides the other could never both be used.
            EXPECT_GT(std::sqrt(dx * dx + dy * dy), radius / 4.0f) << i << " and " << j;
        }
    }
}

// The look may be larger than the plots of hotbed 0 but not smaller in either direction, or plots
// would stick out of the picture.
TEST_F(ShippedAreas, HotbedLookCoversItsPlots)
{
    const Vector2 look = readHotbedLookSize(*shipped("AAreas/Hotbed.xml"));
    const Vector2 plots = tables.getHotbedInfo(0).size;
    EXPECT_GE(look.x, plots.x);
    EXPECT_GE(look.y, plots.y);
    EXPECT_GT(readHotbedSenseRadius(*shipped("AAreas/Hotbed.xml")), 0.0f);
}

} // namespace
