/*
 * Checks how the game tables are filled from XML and how the rules look values up in them. Most
 * tests pass section text, and sometimes root attributes, to the probe's read and then compare
 * getters or the members it exposes. The reader tests cover capacities, defaults, derived values,
 * and bad rows that are skipped or mended with a report. The rule tests then cover type bits,
 * customer shares, experience ladders and star costs. Reads add up on one object, so a test that
 * needs empty tables creates a new one.
 */
#include "game/simulation/cGameTables.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/cXML.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/game/simulation/TablesProbe.h"

namespace
{

using Tables = test::TablesProbe;

std::string repeatedRows(int count, const std::string& row)
{
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += row;
    return rows;
}

// Rows numbered from 0: the text with "#" replaced by the row's number.
std::string numberedRows(int count, const std::string& row)
{
    std::string rows;
    for (int i = 0; i < count; ++i)
    {
        std::string one = row;
        // Searching from the start again after each replacement is fine, because the digits put in
        // never contain a '#' and the loop runs out of matches.
        for (std::size_t at = one.find('#'); at != std::string::npos; at = one.find('#'))
            one.replace(at, 1, std::to_string(i));
        rows += one;
    }
    return rows;
}

// Each section holds more rows than its table has room for, and the surplus is dropped. Five level
// rows per depot type leave a highest level of 2, since levels count from 0, and five shelf rows
// leave three stages. Numbering the rows shows that the first ones are kept, in order.
TEST(GameTablesReader, FixedTablesTakeOnlyTheirCapacity)
{
    Tables tables;
    tables.read("<SeedInfo>" + numberedRows(14, R"(<Seed Cost="#" Level="1"/>)") + "</SeedInfo>" +
                "<ProduceDepotInfo>" + repeatedRows(20, "<Type>" + numberedRows(5, R"(<L capacity="#" speed="2"/>)") + "</Type>") +
                "</ProduceDepotInfo>" + "<Hotbed><M cost=\"5\"/><M cost=\"9\"/></Hotbed>" +
                "<ShelfCapacity>" + numberedRows(5, R"(<S capacity="#"/>)") + "</ShelfCapacity>");

    EXPECT_EQ(tables.getSeedInfo(11).cost, 11);
    EXPECT_EQ(tables.getSeedInfo(0).cost, 0);
    for (int type = 0; type < cGameTables::kBuildingTypeCount; ++type)
        EXPECT_EQ(tables.getDepotMaxLevel(type), 2) << type;
    EXPECT_EQ(tables.getDepotInfo(17, 2).capacity, 2);
    EXPECT_EQ(tables.getHotbedInfo(0).cost, 5) << "only the first hotbed row is read";
    EXPECT_EQ(tables.getShelfStageCount(), 3);
}

TEST(GameTablesReader, SizedListsTakeEveryRowAndAbsentKeysKeepTheirValues)
{
    Tables tables;
    tables.read(R"(<FieldUpgradeInfo><S Cost="10" Level="2"/><S Level="3"/><S/></FieldUpgradeInfo>)"
                R"(<StartPlayerPrices><P index="4" price="12"/><P index="7"/></StartPlayerPrices>)"
                R"(<SprinkleInfo Cost="150" Lifetime="240.5"/>)",
                R"(MaxHotbedCount="4" SowTime="2.5")");
    ASSERT_EQ(tables.getFieldUpgradeCount(), 3);
    EXPECT_EQ(tables.getFieldUpgradeInfo(0).cost, 10);
    // The second row has no Cost. It must read 0 and not inherit the 10 of the row before it.
    EXPECT_EQ(tables.getFieldUpgradeInfo(1).cost, 0) << "a new row starts zeroed";
    EXPECT_EQ(tables.getFieldUpgradeInfo(1).level, 3);
    ASSERT_EQ(tables.getStartPlayerPrices().size(), 2u);
    EXPECT_EQ(tables.getStartPlayerPrices()[1].index, 7);
    EXPECT_EQ(tables.getStartPlayerPrices()[1].price, 0);
    EXPECT_EQ(tables.getSprinkleInfo().cost, 150);
    EXPECT_FLOAT_EQ(tables.getSprinkleInfo().lifetime, 240.5f);
    EXPECT_EQ(tables.getSprinkleInfo().radius, 0);
    EXPECT_EQ(tables.getMaxHotbedCount(), 4);
    EXPECT_FLOAT_EQ(tables.getSowTime(), 2.5f);

    // A second file without these sections leaves them as they are.
    tables.read(R"(<SeedInfo><S Level="4"/></SeedInfo>)", R"(SowTime="")");
    EXPECT_EQ(tables.getFieldUpgradeCount(), 3);
    // An empty attribute counts as absent, so SowTime="" does not reset the value to 0.
    EXPECT_FLOAT_EQ(tables.getSowTime(), 2.5f);
    EXPECT_EQ(tables.getSeedInfo(0).level, 4);
}

// Costs are found by element name, "Up" plus the level, not by position. The number of children
// sets how many levels are tried: with Up0 and Up2 there are two, so Up0 and Up1 are looked up and
// the 900 under Up2 is never reached.
TEST(GameTablesReader, DepotCostsAreLookedUpByLevelName)
{
    Tables tables;
    tables.read(R"(<ProduceDepotInfo><T><L speed="1"/><L speed="1"/><L speed="1"/></T></ProduceDepotInfo>)"
                R"(<ProduceDepotCost><T><Up0>200</Up0><Up2>900</Up2></T></ProduceDepotCost>)");
    EXPECT_EQ(tables.getDepotUpgradeCost(0, 0), 200);
    EXPECT_EQ(tables.getDepotUpgradeCost(0, 1), 0) << "Up1 is absent";
    EXPECT_EQ(tables.getDepotUpgradeCost(0, 2), 0) << "two children: only levels 0 and 1 are looked up";
}

// Some values are computed while reading instead of copied: customer shares are summed row by row,
// the three grow timeouts are totalled, and each ladder row gets a number and the threshold of the
// row before it.
TEST(GameTablesReader, DerivedValues)
{
    Tables tables;
    tables.read(R"(<CustomerProbCoeff><C coef="0.5" typeCount="1" productMinCount="1" productMaxCount="2"/>)"
                R"(<C coef="0.3" typeCount="1" productMinCount="1" productMaxCount="2"/>)"
                R"(<C coef="0.2" typeCount="1" productMinCount="1" productMaxCount="2"/></CustomerProbCoeff>)"
                R"(<GrowInfo><C waitTimeout0="10" waitTimeout1="20" waitTimeout2="30"/></GrowInfo>)"
                R"(<RPG><FarmExperienceList name="Farm"><L level="100" name="One"/><L level="300"/><L level="600"/>)"
                R"(</FarmExperienceList><ProdBuildingExperienceList><L level="7" name="x"/></ProdBuildingExperienceList>)"
                R"(<MarketPlaceLevel><P level="2"/><P level="5"/></MarketPlaceLevel></RPG>)"
                R"(<BuildingNameList><B name="Mill"/><B name="Bakery"/></BuildingNameList>)"
                R"(<LuxuryInfo><K/><K><L cost="5" fatigue="0.5"/></K></LuxuryInfo>)");
    EXPECT_FLOAT_EQ(tables.getCustomerTypeInfo(0).coef, 0.5f);
    // 0.5 + 0.3: each row stores the running sum, which lets a single draw between 0 and 1 pick a
    // type.
    EXPECT_FLOAT_EQ(tables.getCustomerTypeInfo(1).coef, 0.8f);
    EXPECT_FLOAT_EQ(tables.getCustomerTypeInfo(2).coef, 1.0f);
    EXPECT_FLOAT_EQ(tables.getGrowInfo(0).total, 60.0f);
    EXPECT_FLOAT_EQ(tables.getGrowTimeout(0, 1), 20.0f);

    const auto& farm = tables.getFarmLevels();
    ASSERT_EQ(farm.size(), 3u);
    // Columns are number, previous threshold and threshold. Numbers start at 1, and the first
    // row's previous threshold is 0.
    const int expected[3][3] = {{1, 0, 100}, {2, 100, 300}, {3, 300, 600}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(farm[i].number, expected[i][0]);
        EXPECT_EQ(farm[i].previous_threshold, expected[i][1]);
        EXPECT_EQ(farm[i].threshold, expected[i][2]);
    }
    EXPECT_EQ(farm[0].name, L"One");
    EXPECT_EQ(tables.getFarmExperienceTitle(), L"Farm");
    ASSERT_EQ(tables.getProdBuildingLevels().size(), 1u);
    EXPECT_TRUE(tables.getProdBuildingLevels()[0].name.empty()) << "that ladder has no names";
    EXPECT_EQ(tables.m_market_place_level, (std::vector<int>{2, 5}));
    EXPECT_EQ(tables.getBuildingName(1), L"Bakery");
    // The first K is empty but still takes index 0, so the row with cost 5 lands under index 1.
    EXPECT_EQ(tables.m_luxury_info[1][0].cost, 5);
}

// Rows that break the reader's rules are skipped and reported, naming the file and the row.
struct BadRow
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string body;
    // Text the report must contain: section and row, with rows and types counted from 0.
    const char* reported;
};

class GameTablesBadRows : public testing::TestWithParam<BadRow>
{
};

TEST_P(GameTablesBadRows, AreSkippedAndReported)
{
    Tables tables;
    // Has to exist before the read, or the reports would be written before anything captures them.
    const uitest::ErrorLogCapture log;
    tables.read(GetParam().body);
    EXPECT_TRUE(log.mentions("\"Game.xml\"")) << log.text();
    EXPECT_TRUE(log.mentions(GetParam().reported)) << log.text();
}

// Each body breaks one rule: an index that is out of range or missing, a cost for a level the
// depot type does not have, or one place row too many. Valid rows come before the bad one where
// the row number matters, so seven counter places report row 6 and eleven production places report
// row 10.
INSTANTIATE_TEST_SUITE_P(
    Rows, GameTablesBadRows,
    testing::Values(BadRow{"icon_index", R"(<ProductIcons><I index="69"/></ProductIcons>)", "ProductIcons row 0"},
                    BadRow{"icon_without_index", R"(<ProductIcons><I/></ProductIcons>)", "ProductIcons row 0"},
                    BadRow{"name_index", R"(<ProductNameList><N index="1" name="a"/><N index="-1" name="b"/></ProductNameList>)",
                           "ProductNameList row 1"},
                    BadRow{"cost_of_a_missing_level",
                           R"(<ProduceDepotInfo><T><L speed="1"/></T></ProduceDepotInfo>)"
                           R"(<ProduceDepotCost><T><Up0>1</Up0><Up1>2</Up1></T></ProduceDepotCost>)",
                           "ProduceDepotCost type 0 row 1"},
                    BadRow{"dependency", R"(<ProduceDepotDepList><T><D index="18"/></T></ProduceDepotDepList>)",
                           "ProduceDepotDepList type 0 row 0"},
                    BadRow{"counter_places", "<CounterPlaceBuyInfo>" + repeatedRows(7, R"(<P cost="1"/>)") + "</CounterPlaceBuyInfo>",
                           "CounterPlaceBuyInfo row 6"},
                    BadRow{"production_places",
                           "<ManufacturePlaceBuyInfo>" + repeatedRows(11, R"(<P cost="1"/>)") + "</ManufacturePlaceBuyInfo>",
                           "ManufacturePlaceBuyInfo row 10"}),
    [](const auto& info) { return std::string(info.param.name); });

// Skipping a bad row must keep its valid neighbours and write nothing outside the table.
// Dependency 3 stays while 40 is dropped, and the cost for level 1 does not create that level, so
// the highest one remains 0.
TEST(GameTablesReader, BadRowsLeaveTheTablesWhole)
{
    Tables tables;
    tables.read(R"(<ProductNameList><N index="1" name="Wheat"/><N index="99" name="x"/></ProductNameList>)"
                R"(<ProduceDepotInfo><T><L speed="1"/></T></ProduceDepotInfo>)"
                R"(<ProduceDepotCost><T><Up0>5</Up0><Up1>7</Up1></T></ProduceDepotCost>)"
                R"(<ProduceDepotDepList><T><D index="3"/><D index="40"/></T></ProduceDepotDepList>)"
                "<CounterPlaceBuyInfo>" +
                numberedRows(8, R"(<P cost="#"/>)") + "</CounterPlaceBuyInfo><ManufacturePlaceBuyInfo>" +
                numberedRows(12, R"(<P cost="#"/>)") + "</ManufacturePlaceBuyInfo>");
    EXPECT_EQ(tables.getName(1), L"Wheat");
    EXPECT_EQ(tables.getDepotMaxLevel(0), 0);
    EXPECT_EQ(tables.getDepotUpgradeCost(0, 0), 5);
    EXPECT_EQ(tables.getDepotDepList(0), (std::vector<int>{3}));
    // Eight rows were given for six places. The last place keeps its own cost of 5, so the surplus
    // rows did not overwrite it.
    EXPECT_EQ(tables.getCounterPlaceBuyInfo(5).cost, 5);
    EXPECT_EQ(tables.getManufacturePlaceBuyInfo(9).cost, 9);
    EXPECT_EQ(tables.getCustomerTypeInfo(0).coef, 0.0f) << "the table after the places is untouched";
}

// Values that would stall or corrupt the simulation take the nearest sane value, with a report.
TEST(GameTablesReader, StallingValuesAreMended)
{
    Tables tables;
    const uitest::ErrorLogCapture log;
    tables.read(R"(<ProduceDepotInfo><T><L capacity="-5" speed="0"/><L capacity="3" speed="-2"/></T></ProduceDepotInfo>)"
                R"(<ScytheInfo><S capacity="-1" time="0"/></ScytheInfo>)"
                R"(<ShelfCapacity><S capacity="-3"/></ShelfCapacity>)"
                R"(<AbsorbInfo><C water="3,1" fertil="0.1,0.2"/></AbsorbInfo>)"
                R"(<GrowInfo><C waitTimeout0="-10" waitTimeout1="5" waitTimeout2="5"/></GrowInfo>)"
                R"(<CustomerProbCoeff><C coef="1" typeCount="0" productMinCount="0" productMaxCount="-4"/>)"
                R"(<C coef="0" typeCount="2" productMinCount="5" productMaxCount="2"/></CustomerProbCoeff>)");
    EXPECT_EQ(tables.getDepotInfo(0, 0).capacity, 0);
    // Speeds and times are only required to be positive, because the exact replacement is the
    // reader's choice.
    EXPECT_GT(tables.getDepotInfo(0, 0).speed, 0.0f);
    EXPECT_GT(tables.getDepotInfo(0, 1).speed, 0.0f);
    EXPECT_EQ(tables.getScytheInfo(0).capacity, 0);
    EXPECT_GT(tables.getScytheInfo(0).time, 0.0f);
    EXPECT_EQ(tables.getShelfCapacity(0), 0);
    // A pair whose second value is below the first has it raised to the first, so "3,1" becomes
    // (3, 3). The fertil pair is already in order and stays unchanged.
    EXPECT_EQ(tables.getAbsorbInfo(0).water, Vector2(3.0f, 3.0f));
    EXPECT_EQ(tables.getAbsorbInfo(0).fertil, Vector2(0.1f, 0.2f));
    // The timeout of -10 counts as 0 before the sum is taken: 0 + 5 + 5.
    EXPECT_FLOAT_EQ(tables.getGrowInfo(0).total, 10.0f);
    const sCustomerProbCoeff& first = tables.getCustomerTypeInfo(0);
    EXPECT_EQ(first.type_count, 1);
    EXPECT_EQ(first.product_min_count, 1);
    // The minimum is raised from 0 to 1 and the maximum of -4 is then lifted to match it. In the
    // second row the maximum follows the minimum in the same way, from 2 to 5.
    EXPECT_EQ(first.product_max_count, 1);
    EXPECT_EQ(tables.getCustomerTypeInfo(1).product_max_count, 5);
    for (const char* row : {"ProduceDepotInfo type 0 level row 0", "ProduceDepotInfo type 0 level row 1",
                            "ScytheInfo row 0", "ShelfCapacity row 0", "AbsorbInfo row 0", "GrowInfo row 0",
                            "CustomerProbCoeff row 0", "CustomerProbCoeff row 1"})
        EXPECT_TRUE(log.mentions(row)) << row << "\n" << log.text();
}

// A type is a single bit, and its row is its place in this list rather than its bit number. Bits 8
// and 16 have no row, so 32 reads row 3.
TEST(GameTablesRules, AreaRowsFollowTheTypeBits)
{
    Tables tables;
    tables.read("<AreaColRadius>" + numberedRows(8, R"(<A radius="#"/>)") + "</AreaColRadius>");
    const int bits[] = {1, 2, 4, 32, 64, 128, 256, 512};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(tables.getAreaColRadius(bits[row]), static_cast<float>(row)) << bits[row];
    // The exception is a plain C string, so a handler for std::exception would not catch it.
    EXPECT_THROW(tables.getAreaColRadius(8), const char*);
    EXPECT_THROW(tables.getAreaColPosDelta(0), const char*);
}

// The draw picks the first row whose running share is not below it. With shares 0.5, 0.8 and 1.0,
// a draw of exactly 0.5 still gives type 0 and 0.65 gives type 1. The rows without coef add
// nothing to the sum and are never chosen.
TEST(GameTablesRules, CustomerTypeByCumulativeShares)
{
    Tables tables;
    tables.read(R"(<CustomerProbCoeff><C coef="0.5"/><C coef="0.3"/><C coef="0.2"/><C/><C/><C/></CustomerProbCoeff>)");
    const struct
    {
        float draw;
        int type;
    } cases[] = {{0.0f, 0}, {0.5f, 0}, {0.65f, 1}, {0.9f, 2}, {1.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(tables.customerTypeFor(c.draw), c.type) << c.draw;

    Tables short_of_one;
    short_of_one.read(R"(<CustomerProbCoeff><C coef="0.5"/><C coef="0.4"/></CustomerProbCoeff>)");
    // A draw above the last share matches no row and falls back to type 3.
    EXPECT_EQ(short_of_one.customerTypeFor(0.95f), 3) << "shares ending at 0.9";
}

// Both ladders use the same thresholds but end differently. Reaching a threshold moves to the next
// level, so 99 gives 1 and 100 gives 2. At 600 the farm stays on its last row, 3, while production
// goes one past its rows to 4; that is why the level counts are 3 and 4. Negative points give
// level 1.
TEST(GameTablesRules, LevelsFromTheLadders)
{
    Tables tables;
    const std::string ladder = R"(<L level="100"/><L level="300"/><L level="600"/>)";
    tables.read("<RPG><FarmExperienceList>" + ladder + "</FarmExperienceList><ProdBuildingExperienceList>" + ladder +
                "</ProdBuildingExperienceList></RPG>");
    const struct
    {
        int points;
        int farm;
        int production;
    } cases[] = {{0, 1, 1},     {99, 1, 1},    {100, 2, 2},   {299, 2, 2}, {300, 3, 3},
                 {599, 3, 3},   {600, 3, 4},   {10000, 3, 4}, {-5, 1, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tables.farmLevelOf(c.points), c.farm) << c.points;
        EXPECT_EQ(tables.prodBuildingLevelOf(c.points), c.production) << c.points;
    }
    EXPECT_EQ(tables.getFarmLevelCount(), 3);
    EXPECT_EQ(tables.getProdBuildingLevelCount(), 4);
    // The lookup has no row for points at or above the last threshold, so callers must handle
    // null.
    EXPECT_EQ(tables.findFarmLevel(600), nullptr);

    // Empty ladders.
    EXPECT_EQ(tables.marketLevelOf(50), 0);
    EXPECT_EQ(tables.manufactureLevelOf(50), 0);
    EXPECT_EQ(tables.spareLevelOf(0), 0);
    Tables empty;
    // Without rows, production still starts at level 1, unlike the three ladders above, which give
    // 0.
    EXPECT_EQ(empty.prodBuildingLevelOf(50), 1);
}

// The first argument counts from 1, so 3 means row 2 of the seed table. A second argument of 0
// changes nothing, and the numbers 0 and 13 lie outside the table and are ignored.
TEST(GameTablesRules, StarCostsAreClearedOnlyWhenPaid)
{
    Tables tables;
    tables.m_seed_info[2].star_cost = 4;
    tables.clearSeedStarCost(3, 0);
    EXPECT_EQ(tables.getSeedInfo(2).star_cost, 4);
    tables.clearSeedStarCost(13, 1);
    tables.clearSeedStarCost(0, 1);
    EXPECT_EQ(tables.getSeedInfo(2).star_cost, 4);
    tables.clearSeedStarCost(3, 1);
    EXPECT_EQ(tables.getSeedInfo(2).star_cost, 0);
}

} // namespace
