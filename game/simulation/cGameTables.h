#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cState.h"
#include "game/state/GameSizes.h"
#include "game/simulation/GameTableRows.h"

namespace Engine
{
class iXML;
}

// Where the farmer stands and what lies around him, for the turning test (cGameTables::canPersonTurn).
struct sPersonTurnQuery
{
    // An area the farmer must not swing into: its type bit (2 warehouse, 4 water source) and the point
    // the farmer works at.
    struct sArea
    {
        int type_bit = 0;
        Vector2 work_position;
    };

    Vector2 position;
    float yaw = 0.0f;
    float pitch = 0.0f;
    // What the farmer holds (sGameState::m_job_kind), which picks his collision ellipse.
    int job_kind = 0;
    RectF work_rect;
    // The visible warehouse and water-source areas, in the farm's list order.
    std::vector<sArea> areas;
};

// The balance tables of "Game.xml": prices and required levels of seeds, tools, places and upgrades, the
// production buildings' levels, the crops' growth and use of water and fertiliser, collision radii,
// capacities, customer mixes, start prices and the experience ladders, with the rules that need nothing
// but them. The game object is built over them (cGame); they are read-only while a game runs, except
// for the star costs that purchases clear.
//
// Every table has a fixed capacity or is a list sized by the file; a row the file does not give stays
// zero. Accessors taking a row expect an index within its table (callers compare with the count first).
class cGameTables
{
public:
    static constexpr int kProductCount = static_cast<int>(::kProductCount);
    static constexpr int kBuildingTypeCount = static_cast<int>(::kBuildingTypeCount);
    static constexpr int kCropCount = static_cast<int>(::kCropCount);
    static constexpr int kSeedCount = static_cast<int>(::kSeedKindCount);
    static constexpr int kSpadeModelCount = 3;
    static constexpr int kScytheModelCount = 4;
    static constexpr int kDepotLevelCount = 3;
    static constexpr int kJobKindCount = 11;
    static constexpr int kAreaTypeCount = 8;
    static constexpr int kShelfStageCount = 3;
    static constexpr int kCounterCount = static_cast<int>(::kCounterCount);
    static constexpr int kPlaceCount = static_cast<int>(::kPlaceCount);
    static constexpr int kLuxuryKindCount = 4;
    static constexpr int kLuxuryLevelCount = 4;
    static constexpr int kCustomerTypeCount = 6;
    static constexpr int kNameCount = kProductCount + kBuildingTypeCount;

    cGameTables() = default;
    cGameTables(const cGameTables&) = delete;
    cGameTables& operator=(const cGameTables&) = delete;

    // Reads every table section below the root of the file (sounds and the scale prototype are the game
    // object's). Rows that break a table's rules are skipped, and values that would stall or corrupt
    // the simulation replaced by the nearest sane one; each is reported to the "error" log naming the
    // file and the row. Never throws for the file's content.
    void readTables(const Engine::iXML& root, const std::string& file_name = "Game.xml");

    // Products and names.
    const Engine::cState& getProductIcon(int product) const { return m_product_icons[product]; }
    const Engine::cState& getInvisibleIcon() const { return m_invisible_icon; }
    const std::wstring& getName(int index) const { return m_names[index]; }
    const std::wstring& getBuildingName(int type) const { return m_names[kProductCount + type]; }
    Engine::cState getTaskMarkState() const { return Engine::cState(m_task_mark_state); }
    Vector2 getTaskMarkSize() const { return m_task_mark_size; }

    // Seeds, tools and the plots.
    sSeedInfo& getSeedInfo(int row) { return m_seed_info[row]; }
    const sSeedInfo& getSeedInfo(int row) const { return m_seed_info[row]; }
    // Clears the star cost of a seed kind (1..12) once it was bought with stars (paid 1).
    void clearSeedStarCost(int seed_kind, int paid);
    sSprinkleInfo& getSprinkleInfo() { return m_sprinkle_info; }
    sSpadeInfo& getSpadeInfo(int model) { return m_spade_info[model]; }
    const sSpadeInfo& getSpadeInfo(int model) const { return m_spade_info[model]; }
    float getSpadeDigTime(int model) const { return m_spade_info[model].dig_time; }
    void clearSpadeStarCost(int model, int paid);
    sScytheInfo& getScytheInfo(int model) { return m_scythe_info[model]; }
    const sScytheInfo& getScytheInfo(int model) const { return m_scythe_info[model]; }
    // The mowing time of worker state 3..6 (scythe model = state - 3).
    float getScytheTime(int person_mode) const { return m_scythe_info[person_mode - 3].time; }
    void clearScytheStarCost(int model, int paid);
    sUpgradeCost& getFieldUpgradeInfo(int row) { return m_field_upgrade_info[row]; }
    int getFieldUpgradeCount() const { return static_cast<int>(m_field_upgrade_info.size()); }
    int getMaxHotbedCount() const { return m_max_hotbed_count; }
    sHotbedInfo& getHotbedInfo(int model) { return m_hotbed_info[model]; }
    const sHotbedInfo& getHotbedInfo(int model) const { return m_hotbed_info[model]; }
    int getHotbedModelCount() const { return static_cast<int>(m_hotbed_info.size()); }
    void clearHotbedStarCost(int model, int paid);
    int getExtraToolCount() const { return static_cast<int>(m_extra_tool_info.size()); }
    sExtraToolInfo& getExtraToolInfo(int row) { return m_extra_tool_info[row]; }

    // Crops.
    float getGrowTimeout(int crop, int stage) const;
    const sGrowInfo& getGrowInfo(int crop) const { return m_grow_info[crop]; }
    const sAbsorbInfo& getAbsorbInfo(int crop) const { return m_absorb_info[crop]; }
    float getGrassSelfCreationTime() const { return m_grass_self_creation_time; }
    float getFieldWaterCapacity() const { return m_field_water_capacity; }
    float getFieldFertilCapacity() const { return m_field_fertil_capacity; }
    float getSowTime() const { return m_sow_time; }
    // Per-second use of water / fertiliser of a crop (0..12), drawn within its range.
    float randomWaterAbsorb(int crop) const;
    float randomFertilAbsorb(int crop) const;

    // Places and the market.
    sUpgradeCost& getCounterPlaceBuyInfo(int counter) { return m_counter_place_buy_info[counter]; }
    sUpgradeCost& getManufacturePlaceBuyInfo(int place) { return m_manufacture_place_buy_info[place]; }
    int getShelfCapacity(int stage) const { return m_shelf_capacity[stage]; }
    int getShelfStageCount() const { return static_cast<int>(m_shelf_capacity.size()); }
    int getShelfUpgradeCost(int stage) const { return m_shelf_upgrade_cost[stage]; }
    int getShelfUpgradeStarCost(int stage) const { return m_shelf_upgrade_star_cost[stage]; }
    // The rows both shelf-upgrade cost tables have (none as shipped).
    int getShelfUpgradeCount() const
    {
        return static_cast<int>(std::min(m_shelf_upgrade_cost.size(), m_shelf_upgrade_star_cost.size()));
    }
    sUpgradeCost& getCounterUpInfo(int stage) { return m_counter_up_info[stage]; }
    // The 18 products sold on the market square, in the order the competitors revise them.
    static constexpr std::array<int, 18> getMarketProducts()
    {
        return {0, 1, 2, 3, 4, 5, 6, 7, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};
    }
    const sCustomerProbCoeff& getCustomerTypeInfo(int type) const { return m_customer_prob_coeff[type]; }
    // A customer type 0..5 drawn by the cumulative shares; 3 when the shares end below the draw.
    int randomCustomerType() const;
    // The customer type of a draw in [0, 1]: the first whose cumulative share reaches it, else 3.
    int customerTypeFor(float draw) const;
    const std::vector<sStartPrice>& getStartPlayerPrices() const { return m_start_player_prices; }

    // Production buildings.
    sDepotLevelInfo& getDepotInfo(int type, int level) { return m_depot_info[type][level]; }
    const sDepotLevelInfo& getDepotInfo(int type, int level) const { return m_depot_info[type][level]; }
    // The number of levels of the type - 1 (-1 for a type without levels).
    int getDepotMaxLevel(int type) const { return static_cast<int>(m_depot_info[type].size()) - 1; }
    int getDepotUpgradeCost(int type, int level) const { return m_depot_info[type][level].upgrade_cost; }
    int getDepotStarCost(int type, int level) const { return m_depot_info[type][level].star_cost; }
    int getDepotImage(int type, int level) const { return m_depot_info[type][level].image; }
    void clearDepotStarCost(int type, int level, int paid);
    const std::vector<int>& getDepotDepList(int type) const { return m_depot_dep_list[type]; }

    // Collision values of the farmer and the farm's areas. The area forms take an action area's type bit
    // and throw "undef" for a bit that is none of 1, 2, 4, 32, 64, 128, 256, 512.
    Vector2 getPersonColRadius(int job_kind) const { return m_person_col_radius[job_kind]; }
    float getAreaColRadius(int type_bit) const { return m_area_col_radius[areaRow(type_bit)]; }
    Vector2 getAreaColPosDelta(int type_bit) const { return m_area_col_pos_delta[areaRow(type_bit)]; }
    // False when turning the farmer by step (radians) would swing him into the warehouse or the water
    // source, or when he stands outside the work rectangle.
    bool canPersonTurn(const sPersonTurnQuery& where, float step) const;

    // Experience ladders: the first row whose threshold is above the points, null when none is.
    const sExperienceLevel* findFarmLevel(int points) const { return findLevel(m_farm_levels, points); }
    const sExperienceLevel* findMarketLevel(int points) const { return findLevel(m_market_levels, points); }
    const sExperienceLevel* findManufactureLevel(int points) const
    {
        return findLevel(m_manufacture_levels, points);
    }
    const sExperienceLevel* findProdBuildingLevel(int points) const
    {
        return findLevel(m_prod_building_levels, points);
    }
    const sExperienceLevel* findSpareLevel(int points) const { return findLevel(m_spare_levels, points); }
    int getFarmLevelCount() const { return static_cast<int>(m_farm_levels.size()); }
    int getMarketLevelCount() const { return static_cast<int>(m_market_levels.size()); }
    int getManufactureLevelCount() const { return static_cast<int>(m_manufacture_levels.size()); }
    // One more than the rows: the production-building ladder has a level beyond its last threshold.
    int getProdBuildingLevelCount() const { return static_cast<int>(m_prod_building_levels.size()) + 1; }
    int getSpareLevelCount() const { return static_cast<int>(m_spare_levels.size()); }
    // The level of the points on each ladder: the number of the row found, else the level count.
    int farmLevelOf(int points) const { return levelOf(findFarmLevel(points), getFarmLevelCount()); }
    int marketLevelOf(int points) const { return levelOf(findMarketLevel(points), getMarketLevelCount()); }
    int manufactureLevelOf(int points) const
    {
        return levelOf(findManufactureLevel(points), getManufactureLevelCount());
    }
    int prodBuildingLevelOf(int points) const
    {
        return levelOf(findProdBuildingLevel(points), getProdBuildingLevelCount());
    }
    int spareLevelOf(int points) const { return levelOf(findSpareLevel(points), getSpareLevelCount()); }
    const std::vector<sExperienceLevel>& getFarmLevels() const { return m_farm_levels; }
    const std::vector<sExperienceLevel>& getMarketLevels() const { return m_market_levels; }
    const std::vector<sExperienceLevel>& getManufactureLevels() const { return m_manufacture_levels; }
    const std::vector<sExperienceLevel>& getProdBuildingLevels() const { return m_prod_building_levels; }
    const std::wstring& getFarmExperienceTitle() const { return m_farm_experience_title; }
    const std::wstring& getMarketExperienceTitle() const { return m_market_experience_title; }
    const std::wstring& getManufactureExperienceTitle() const { return m_manufacture_experience_title; }

protected:
    // The row of the collision tables for an action area's type bit; throws "undef" for others.
    static int areaRow(int type_bit);
    static const sExperienceLevel* findLevel(const std::vector<sExperienceLevel>& ladder, int points);
    static int levelOf(const sExperienceLevel* row, int count) { return row ? row->number : count; }

    std::array<Engine::cState, kProductCount> m_product_icons;
    Engine::cState m_invisible_icon;
    std::array<sSeedInfo, kSeedCount> m_seed_info{};
    sSprinkleInfo m_sprinkle_info;
    std::array<sSpadeInfo, kSpadeModelCount> m_spade_info{};
    std::array<sScytheInfo, kScytheModelCount> m_scythe_info{};
    std::vector<sUpgradeCost> m_field_upgrade_info;
    std::vector<sExtraToolInfo> m_extra_tool_info;
    std::array<sUpgradeCost, kCounterCount> m_counter_place_buy_info{};
    std::array<sUpgradeCost, kPlaceCount> m_manufacture_place_buy_info{};
    std::array<std::vector<sDepotLevelInfo>, kBuildingTypeCount> m_depot_info;
    std::array<std::vector<int>, kBuildingTypeCount> m_depot_dep_list;
    std::array<sAbsorbInfo, kCropCount> m_absorb_info{};
    std::array<sGrowInfo, kCropCount> m_grow_info{};
    float m_grass_self_creation_time = 0.0f;
    std::array<Vector2, kJobKindCount> m_person_col_radius{};
    std::array<float, kAreaTypeCount> m_area_col_radius{};
    std::array<Vector2, kAreaTypeCount> m_area_col_pos_delta{};
    float m_field_water_capacity = 0.0f;
    float m_field_fertil_capacity = 0.0f;
    float m_sow_time = 0.0f;
    int m_max_hotbed_count = 0;
    std::array<sHotbedInfo, 1> m_hotbed_info{};
    std::vector<int> m_shelf_capacity;
    std::vector<int> m_shelf_upgrade_cost;
    std::vector<int> m_shelf_upgrade_star_cost;
    std::vector<int> m_market_place_level;
    std::vector<int> m_prod_building_place_level;
    std::array<sUpgradeCost, kShelfStageCount> m_counter_up_info{};
    std::array<std::wstring, kNameCount> m_names;
    std::array<std::array<sLuxuryInfo, kLuxuryLevelCount>, kLuxuryKindCount> m_luxury_info{};
    int m_luxury_max_counter = 0;
    std::array<sCustomerProbCoeff, kCustomerTypeCount> m_customer_prob_coeff{};
    Engine::cState m_task_mark_state;
    Vector2 m_task_mark_size;
    std::vector<sStartPrice> m_start_player_prices;
    std::wstring m_farm_experience_title;
    std::wstring m_market_experience_title;
    std::wstring m_manufacture_experience_title;
    std::vector<sExperienceLevel> m_farm_levels;
    std::vector<sExperienceLevel> m_market_levels;
    std::vector<sExperienceLevel> m_manufacture_levels;
    std::vector<sExperienceLevel> m_prod_building_levels;
    std::vector<sExperienceLevel> m_spare_levels;
};
