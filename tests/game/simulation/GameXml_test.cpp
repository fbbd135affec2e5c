// The shipped balance tables: the file reads without a report and its numbers make a game that plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/game/simulation/TablesProbe.h"
#include "tests/support/TempDir.h"

namespace
{

using XmlTables = test::TablesProbe;

constexpr int kFieldProducts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// A seed package sows this many plots; one mowing of a ripe plot gives one unit.
constexpr int kPlotsPerPackage = 4;

// The production buildings' recipes: first input, second input (-1 none); type t makes 51 + t.
constexpr int kRecipes[18][2] = {{0, -1},  {51, -1}, {1, -1},  {52, 53}, {52, -1}, {4, -1},
                                 {56, -1}, {2, -1},  {3, -1},  {58, 59}, {57, -1}, {9, -1},
                                 {52, 62}, {8, -1},  {64, 53}, {65, 62}, {60, 65}, {55, 60}};

// How many element names the node's children use.
std::size_t namesOfRows(const Engine::iXML& node)
{
    std::set<std::string> names;
    for (const auto& [name, child] : node.getChildMap())
        names.insert(name);
    return names.size();
}

bool inUse(int product)
{
    return product <= 12 || product >= 51;
}

class ShippedGameXml : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_text = new std::string(test::readFile(std::filesystem::path(FARM_SOURCE_DIR) / "data/Game.xml"));
        s_root = Engine::cXML::fromBytes(*s_text, "Game.xml").release();
    }
    static void TearDownTestSuite()
    {
        delete s_root;
        delete s_text;
    }

    void SetUp() override
    {
        const uitest::ErrorLogCapture log;
        tables.readTables(*s_root);
        reports = log.text();
    }

    int price(int product) const
    {
        for (const sStartPrice& entry : tables.getStartPlayerPrices())
            if (entry.index == product)
                return entry.price;
        return 0;
    }

    static inline std::string* s_text = nullptr;
    static inline Engine::cXML* s_root = nullptr;
    XmlTables tables;
    std::string reports;
};

TEST_F(ShippedGameXml, ReadsWithoutAReportAndTheGameObjectRunsIt)
{
    EXPECT_EQ(reports.find("Game.xml"), std::string::npos) << reports;
    EXPECT_EQ(s_root->getAttribute(L"Visible"), L"1");
    EXPECT_EQ(s_root->getAttribute(L"Enable"), L"1");
    for (const wchar_t* sound : {L"NewLevelSound", L"LevelCompleteSound", L"GoldCompleteSound"})
        EXPECT_FALSE(s_root->getAttribute(sound).empty()) << sound;
}

TEST_F(ShippedGameXml, ItsPicturesAndSoundsAreBuilt)
{
    const std::filesystem::path data(FARM_DATA_DIR);
    Engine::iXML* icons = nullptr;
    ASSERT_TRUE(s_root->getChild("ProductIcons", icons));
    std::set<int> pictured;
    for (const auto& [name, icon] : icons->getChildMap())
    {
        EXPECT_TRUE(std::filesystem::exists(data / wideToNarrow(icon->getAttribute(L"Picture"))))
            << wideToNarrow(icon->getAttribute(L"Picture"));
        pictured.insert(std::stoi(wideToNarrow(icon->getAttribute(L"index"))));
    }
    for (int product = 0; product < cGameTables::kProductCount; ++product)
        EXPECT_EQ(pictured.count(product), inUse(product) ? 1u : 0u) << product;
    for (const char* look : {"InvisIcon", "taskMarkState"})
    {
        Engine::iXML* node = nullptr;
        ASSERT_TRUE(s_root->getChild(look, node)) << look;
        EXPECT_TRUE(std::filesystem::exists(data / wideToNarrow(node->getAttribute(L"Picture")))) << look;
    }
    for (const wchar_t* sound : {L"NewLevelSound", L"LevelCompleteSound", L"GoldCompleteSound"})
        EXPECT_TRUE(std::filesystem::exists(data / wideToNarrow(s_root->getAttribute(sound))))
            << wideToNarrow(s_root->getAttribute(sound));
    EXPECT_TRUE(std::filesystem::exists(data / "effects/AfterMowEffect.xml"));
}

TEST_F(ShippedGameXml, EverySectionIsThereWithOneElementNamePerRowList)
{
    const char* sections[] = {"ProductIcons",     "InvisIcon",          "taskMarkState",       "SeedInfo",
                              "FieldUpgradeInfo", "ProduceDepotInfo",   "ProduceDepotDepList", "ProduceDepotCost",
                              "AbsorbInfo",       "GrowInfo",           "SprinkleInfo",        "SpadeInfo",
                              "ScytheInfo",       "PersonColRadius",    "AreaColRadius",       "AreaColPosDelta",
                              "ShelfCapacity",    "CounterUpInfo",      "ProductNameList",     "BuildingNameList",
                              "LuxuryInfo",       "CustomerProbCoeff",  "Hotbed",              "StartPlayerPrices",
                              "CounterPlaceBuyInfo", "ManufacturePlaceBuyInfo", "RPG",             "ScaleEffectProto"};
    for (const char* name : sections)
    {
        Engine::iXML* section = nullptr;
        ASSERT_TRUE(s_root->getChild(name, section)) << name;
        if (std::string(name) != "RPG")
        {
            EXPECT_LE(namesOfRows(*section), 1u) << name << ": rows are read by position";
        }
        // Lists within rows: levels of a building type or a luxury kind, a type's dependencies.
        if (std::string(name) != "ProduceDepotCost")
        {
            for (const auto& [row_name, row] : section->getChildMap())
                EXPECT_LE(namesOfRows(*row), 1u) << name << "/" << row_name;
        }
    }
    for (const wchar_t* key : {L"MaxHotbedCount", L"GrassSelfCreationTime", L"FieldWaterCapacity",
                               L"FieldFertilCapacity", L"SowTime", L"LuxuryMaxCounter"})
        EXPECT_FALSE(s_root->getAttribute(key).empty()) << key;
}

TEST_F(ShippedGameXml, ProductsInUseHaveNamesPricesAndIcons)
{
    std::set<std::wstring> names;
    for (int product = 0; product < cGameTables::kProductCount; ++product)
    {
        if (!inUse(product))
        {
            EXPECT_TRUE(tables.getName(product).empty()) << product;
            EXPECT_EQ(price(product), 0) << product;
            continue;
        }
        EXPECT_FALSE(tables.getName(product).empty()) << product;
        EXPECT_TRUE(names.insert(tables.getName(product)).second) << "two products share a name: " << product;
        EXPECT_GT(price(product), 0) << product;
    }
    EXPECT_EQ(names.size(), 31u);
    for (int type = 0; type < cGameTables::kBuildingTypeCount; ++type)
        EXPECT_TRUE(names.insert(tables.getBuildingName(type)).second) << "building " << type;
    for (const sStartPrice& entry : tables.getStartPlayerPrices())
        EXPECT_TRUE(entry.index >= 0 && entry.index < cGameTables::kProductCount && inUse(entry.index)) << entry.index;
}

TEST_F(ShippedGameXml, CropsRipenInMinutesOnFewWateringsAndOneDigFeedsAWholeGrowth)
{
    // The starter spade's dig is the fertiliser a new player has.
    const float starter_fertiliser = tables.getSpadeInfo(0).fertil;
    for (int crop : kFieldProducts)
    {
        const sGrowInfo& grow = tables.getGrowInfo(crop);
        EXPECT_GT(grow.wait_timeout0, 0.0f) << crop;
        EXPECT_GT(grow.wait_timeout1, 0.0f) << crop;
        EXPECT_GT(grow.wait_timeout2, 0.0f) << crop;
        EXPECT_LE(grow.total, 6.0f * 60.0f) << crop;
        if (crop == 1 || crop == 2)
        {
            EXPECT_GE(grow.total, 60.0f) << crop;
            EXPECT_LE(grow.total, 120.0f) << crop;
        }
        const sAbsorbInfo& use = tables.getAbsorbInfo(crop);
        // A plot filled before a two-minute walk to the market still holds water when the player is back,
        // however thirsty the plot drew.
        EXPECT_GE(tables.getFieldWaterCapacity() / use.water.y, 120.0f) << crop;
        const float waterings = (use.water.x + use.water.y) / 2.0f * grow.total / tables.getFieldWaterCapacity();
        EXPECT_LE(waterings, 2.0f) << crop;
        // A full plot feeds a few crops, and at most about half an hour of wheat or corn (the first hour's
        // crops, which a new player should not dig for again and again): fertiliser still matters.
        const float crops_per_fill =
            tables.getFieldFertilCapacity() / ((use.fertil.x + use.fertil.y) / 2.0f * grow.total);
        EXPECT_GE(crops_per_fill, 2.0f) << crop;
        EXPECT_LE(crops_per_fill, 32.0f) << crop;
        // One dig with the starter spade feeds a whole growth even on the hungriest plot, with room for a
        // stage lost to a dry spell.
        if (crop != 0)
        {
            EXPECT_GE(starter_fertiliser / use.fertil.y, 1.5f * grow.total) << crop;
        }
    }
    EXPECT_GE(tables.getGrowInfo(12).total, 5.0f * 60.0f) << "the last seeds take about six minutes";
    EXPECT_GE(tables.getGrassSelfCreationTime(), 120.0f);
    EXPECT_LE(tables.getGrassSelfCreationTime(), 600.0f);
}

// The crops of the first levels keep a person's pace on the starting tools: a plot watered when its drop
// shows holds water through a five-minute trip to the market or production, and the starter spade's dig
// feeds three harvests and more (a mowed crop grows again on the fertiliser left), ripe waits included;
// wheat and corn, which the first hour grows over and over, six and more: a plot is not dug, sown and
// watered again after every second harvest.
TEST_F(ShippedGameXml, TheFirstLevelsCropsLeaveThePlayerTimeAndDigOnceForSeveralHarvests)
{
    constexpr float kTrip = 5.0f * 60.0f;
    struct FirstCrop
    {
        int crop;
        float harvests_per_dig;
    };
    // Grass, wheat, corn, tomato and sunflower: the crops of the levels before the tool shop.
    constexpr FirstCrop kFirstCrops[] = {{0, 0.0f}, {1, 6.0f}, {2, 6.0f}, {3, 3.0f}, {4, 3.0f}};
    const float starter_fertiliser = tables.getSpadeInfo(0).fertil;
    for (const FirstCrop& first : kFirstCrops)
    {
        const sAbsorbInfo& use = tables.getAbsorbInfo(first.crop);
        EXPECT_GT(tables.getFieldWaterCapacity() / use.water.y, kTrip) << "a full plot, crop " << first.crop;
        if (first.crop == 0)
            continue;
        // A harvest: the growth and a minute ripe before the scythe comes.
        const float harvest = tables.getGrowInfo(first.crop).total + 60.0f;
        EXPECT_GE(starter_fertiliser / use.fertil.y, first.harvests_per_dig * harvest) << "crop " << first.crop;
    }
}

// A ripe crop drinks on until it withers. A player who reads a letter and a lesson window before he goes
// back to the farm must still find it standing, whatever use rate the plot drew: grass above all, which
// the lessons and the first levels have him mow right after a window.
TEST_F(ShippedGameXml, ARipeCropWaitsForAPlayerWhoReadsAWindowFirst)
{
    constexpr float kRipeWait = 2.5f * 60.0f;
    constexpr float kRipeGrassWait = 3.5f * 60.0f;
    constexpr int kGrass = 0;
    const auto fullPlotLasts = [this](int crop)
    { return tables.getFieldWaterCapacity() / tables.getAbsorbInfo(crop).water.y; };
    for (int crop : kFieldProducts)
        EXPECT_GE(fullPlotLasts(crop), kRipeWait) << "ripe on a full plot, crop " << crop;
    EXPECT_GE(fullPlotLasts(kGrass), kRipeGrassWait) << "ripe grass on a full plot";
    // Grass watered once as it starts to grow, then left while the player reads.
    EXPECT_GE(fullPlotLasts(kGrass) - tables.getGrowInfo(kGrass).total, kRipeWait) << "grass watered as it starts";
}

// The farm forgives a player who is away for eight minutes (a lesson, the market, production). A plot
// shows its drop for the last water_sign_level seconds of its water (AAreas/FarmField.xml), so a farm
// that shows no drop keeps every crop through the trip; a watering keeps the drop away for minutes, and
// a crop watered as it starts ripens and waits ripe through the trip, however thirsty the plot drew.
TEST_F(ShippedGameXml, AFarmShowingNoDropKeepsItsCropsThroughAnEightMinuteTrip)
{
    constexpr float kTrip = 8.0f * 60.0f;
    constexpr float kDropKeptAway = 5.0f * 60.0f;
    const std::string plot_file = test::readFile(std::filesystem::path(FARM_SOURCE_DIR) / "data/AAreas/FarmField.xml");
    const auto plot = Engine::cXML::fromBytes(plot_file, "FarmField.xml");
    Engine::iXML* info = nullptr;
    ASSERT_TRUE(plot->getChild("Info", info));
    const float drop_shows = std::stof(info->getAttribute(L"water_sign_level"));
    const float drop_blinks = std::stof(info->getAttribute(L"drop_blink_level"));
    EXPECT_GE(drop_shows, kTrip + 30.0f) << "a plot without its drop outlasts the trip";
    EXPECT_LT(drop_blinks, drop_shows);
    EXPECT_GE(drop_blinks, 30.0f) << "the drop blinks while there is time to come";
    for (int crop : kFieldProducts)
    {
        const float full = tables.getFieldWaterCapacity() / tables.getAbsorbInfo(crop).water.y;
        EXPECT_GE(full - drop_shows, kDropKeptAway) << "a watering keeps the drop away, crop " << crop;
        EXPECT_GE(full - tables.getGrowInfo(crop).total, kTrip) << "ripe through the trip, crop " << crop;
    }
}

TEST_F(ShippedGameXml, SeedsPayBackWithinOneHarvestAndGoodsSellAboveTheirInputs)
{
    for (int kind = 1; kind <= cGameTables::kSeedCount; ++kind)
    {
        EXPECT_GT(tables.getSeedInfo(kind - 1).cost, 0) << kind;
        EXPECT_GE(price(kind) * kPlotsPerPackage, tables.getSeedInfo(kind - 1).cost) << kind;
    }
    for (int type = 0; type < cGameTables::kBuildingTypeCount; ++type)
    {
        const int inputs = price(kRecipes[type][0]) + (kRecipes[type][1] >= 0 ? price(kRecipes[type][1]) : 0);
        EXPECT_GT(price(51 + type), inputs) << "building type " << type;
    }
}

TEST_F(ShippedGameXml, BuildingsDependOnTheMakersOfTheirInputs)
{
    for (int type = 0; type < cGameTables::kBuildingTypeCount; ++type)
    {
        std::set<int> makers;
        for (int input : kRecipes[type])
            if (input >= 51)
                makers.insert(input - 51);
        const std::vector<int>& list = tables.getDepotDepList(type);
        EXPECT_EQ(std::set<int>(list.begin(), list.end()), makers) << "building type " << type;

        ASSERT_EQ(tables.getDepotMaxLevel(type), 2) << type;
        for (int level = 0; level < 3; ++level)
        {
            const sDepotLevelInfo& info = tables.getDepotInfo(type, level);
            EXPECT_GT(info.speed, 0.0f) << type << "/" << level;
            EXPECT_GT(info.capacity, 0) << type << "/" << level;
            EXPECT_GE(info.level, 1) << type << "/" << level;
            EXPECT_LE(info.level, tables.getManufactureLevelCount()) << type << "/" << level;
            if (level > 0)
            {
                EXPECT_GT(info.upgrade_cost, tables.getDepotInfo(type, level - 1).upgrade_cost) << type << "/" << level;
                EXPECT_GE(info.level, tables.getDepotInfo(type, level - 1).level) << type << "/" << level;
            }
        }
    }
}

TEST_F(ShippedGameXml, LaddersRiseSteadilyAndEveryRequirementIsALevelItsLadderHas)
{
    for (const auto* ladder : {&tables.getFarmLevels(), &tables.getMarketLevels(), &tables.getManufactureLevels(),
                               &tables.getProdBuildingLevels()})
    {
        EXPECT_GE(ladder->size(), 8u);
        EXPECT_LE(ladder->size(), 12u);
        for (std::size_t row = 1; row < ladder->size(); ++row)
        {
            const float ratio = static_cast<float>((*ladder)[row].threshold) / (*ladder)[row - 1].threshold;
            EXPECT_GE(ratio, 1.5f) << row;
            EXPECT_LE(ratio, 2.0f) << row;
        }
    }
    EXPECT_LE(tables.getFarmLevels()[0].threshold, 100) << "the first farm level-up comes within minutes";

    const int farm = tables.getFarmLevelCount();
    const int market = tables.getMarketLevelCount();
    const int manufacture = tables.getManufactureLevelCount();
    auto within = [](int level, int count) { return level >= 1 && level <= count; };
    for (int row = 0; row < cGameTables::kSeedCount; ++row)
        EXPECT_TRUE(within(tables.getSeedInfo(row).level, farm)) << "seed row " << row;
    for (int model = 0; model < cGameTables::kSpadeModelCount; ++model)
        EXPECT_TRUE(within(tables.getSpadeInfo(model).level, farm)) << "spade " << model;
    for (int model = 0; model < cGameTables::kScytheModelCount; ++model)
        EXPECT_TRUE(within(tables.getScytheInfo(model).level, farm)) << "scythe " << model;
    EXPECT_TRUE(within(tables.getHotbedInfo(0).level, farm));
    for (int row = 0; row < tables.getFieldUpgradeCount(); ++row)
        EXPECT_TRUE(within(tables.getFieldUpgradeInfo(row).level, farm)) << "plot stage " << row;
    for (int stage = 0; stage < cGameTables::kShelfStageCount; ++stage)
        EXPECT_TRUE(within(tables.getCounterUpInfo(stage).level, market)) << "counter stage " << stage;
    for (int counter = 0; counter < cGameTables::kCounterCount; ++counter)
        EXPECT_TRUE(within(tables.getCounterPlaceBuyInfo(counter).level, market)) << "counter " << counter;
    for (int place = 0; place < cGameTables::kPlaceCount; ++place)
        EXPECT_TRUE(within(tables.getManufacturePlaceBuyInfo(place).level, manufacture)) << "place " << place;
}

TEST_F(ShippedGameXml, SomethingUnlocksAtMostFarmLevelsAndAToolAtLevelFour)
{
    std::set<int> unlocking;
    std::set<int> tool_levels;
    for (int row = 0; row < cGameTables::kSeedCount; ++row)
        unlocking.insert(tables.getSeedInfo(row).level);
    for (int model = 1; model < cGameTables::kScytheModelCount; ++model)
        tool_levels.insert(tables.getScytheInfo(model).level);
    for (int model = 1; model < cGameTables::kSpadeModelCount; ++model)
        tool_levels.insert(tables.getSpadeInfo(model).level);
    tool_levels.insert(tables.getHotbedInfo(0).level);
    unlocking.insert(tool_levels.begin(), tool_levels.end());

    int levels_with_unlocks = 0;
    for (int level = 2; level <= tables.getFarmLevelCount(); ++level)
        levels_with_unlocks += unlocking.count(level) ? 1 : 0;
    EXPECT_GE(levels_with_unlocks * 3, (tables.getFarmLevelCount() - 1) * 2);
    EXPECT_TRUE(tool_levels.count(4));
}

TEST_F(ShippedGameXml, CustomersAndPlaces)
{
    EXPECT_NEAR(tables.getCustomerTypeInfo(cGameTables::kCustomerTypeCount - 1).coef, 1.0f, 1e-5f);
    for (int type = 0; type < cGameTables::kCustomerTypeCount; ++type)
    {
        const sCustomerProbCoeff& info = tables.getCustomerTypeInfo(type);
        EXPECT_GE(info.product_min_count, 1) << type;
        EXPECT_GT(info.product_max_count, info.product_min_count) << type;
        EXPECT_GE(info.type_count, 1) << type;
        EXPECT_LE(info.type_count, 3) << type;
        if (type > 0)
        {
            EXPECT_GT(info.coef, tables.getCustomerTypeInfo(type - 1).coef) << type;
        }
    }
    ASSERT_EQ(tables.getShelfStageCount(), 3);
    for (int stage = 1; stage < 3; ++stage)
    {
        EXPECT_GT(tables.getShelfCapacity(stage), tables.getShelfCapacity(stage - 1));
        EXPECT_GT(tables.getCounterUpInfo(stage).cost, tables.getCounterUpInfo(stage - 1).cost);
    }
    for (int counter = 1; counter < cGameTables::kCounterCount; ++counter)
        EXPECT_GT(tables.getCounterPlaceBuyInfo(counter).cost, tables.getCounterPlaceBuyInfo(counter - 1).cost);
    for (int place = 1; place < cGameTables::kPlaceCount; ++place)
        EXPECT_GT(tables.getManufacturePlaceBuyInfo(place).cost, tables.getManufacturePlaceBuyInfo(place - 1).cost);
    for (int row = 1; row < tables.getFieldUpgradeCount(); ++row)
        EXPECT_GT(tables.getFieldUpgradeInfo(row).cost, tables.getFieldUpgradeInfo(row - 1).cost);
}

TEST_F(ShippedGameXml, ToolsGetBetterAsTheyCostMore)
{
    for (int model = 1; model < cGameTables::kScytheModelCount; ++model)
    {
        const sScytheInfo& better = tables.getScytheInfo(model);
        const sScytheInfo& worse = tables.getScytheInfo(model - 1);
        EXPECT_GT(better.cost, worse.cost) << model;
        EXPECT_GT(better.capacity, worse.capacity) << model;
        EXPECT_LE(better.time, worse.time) << model;
        EXPECT_GT(better.use, 0) << model;
    }
    for (int model = 1; model < cGameTables::kSpadeModelCount; ++model)
    {
        EXPECT_GT(tables.getSpadeInfo(model).cost, tables.getSpadeInfo(model - 1).cost) << model;
        EXPECT_LE(tables.getSpadeDigTime(model), tables.getSpadeDigTime(model - 1)) << model;
        EXPECT_GT(tables.getSpadeInfo(model).use, 0) << model;
    }
    EXPECT_GT(tables.getMaxHotbedCount(), 0);
    EXPECT_GT(tables.getSprinkleInfo().max_count, 0);
    EXPECT_GT(tables.getSprinkleInfo().lifetime, 0.0f);
    for (int job = 0; job < cGameTables::kJobKindCount; ++job)
        EXPECT_GT(tables.getPersonColRadius(job).x, 0.0f) << job;
}

} // namespace
