/*
 * Loads the balance tables from a parsed XML tree and answers questions from them. Loading runs
 * section by section through a local reader, which skips rows that have no place and mends values
 * the simulation could not work with. Sections may be absent, and their tables then stay as they
 * were. One order matters: production levels must be read before their upgrade costs, which are
 * written into the same rows. Afterwards the methods look up rows, draw random values from the
 * loaded ranges and test a person's turn against the areas' collision sizes.
 */
#include "game/simulation/cGameTables.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/FastMath.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/Angles.h"
#include "game/simulation/GameRandom.h"
#include "game/simulation/GameRules.h"

namespace
{

using Engine::iXML;
using Rows = std::vector<const iXML*>;

// A production or growth time that is not above 0 would stall the simulation: it takes this instead.
constexpr float kSaneSeconds = 1.0f;

// Reads one file's sections and reports what it has to mend, naming the file and the row.
class cTableReader
{
public:
    cTableReader(const iXML& root, const std::string& file_name) : m_root(root), m_file(file_name) {}

    // The section's element below the root (or below parent), null when absent.
    const iXML* section(const char* name, const iXML* parent = nullptr) const
    {
        iXML* found = nullptr;
        return (parent ? parent : &m_root)->getChild(name, found) ? found : nullptr;
    }

    // The section's rows: its child elements in order, at most limit of them (negative: all).
    static Rows rows(const iXML& section, int limit = -1)
    {
        Rows out;
        for (const auto& [name, child] : section.getChildMap())
        {
            if (limit >= 0 && static_cast<int>(out.size()) >= limit)
                break;
            out.push_back(child.get());
        }
        return out;
    }

    // Calls read(row, i) for each row of the section (at most limit; negative: all); nothing when the
    // section is absent.
    template <class Read> void eachRow(const char* name, int limit, Read&& read) const
    {
        if (const iXML* found = section(name))
        {
            // The limit is what keeps i inside the fixed tables the callbacks index; surplus rows
            // are dropped without a report.
            const Rows list = rows(*found, limit);
            for (std::size_t i = 0; i < list.size(); ++i)
                read(*list[i], i);
        }
    }
    // The same for a list first sized to the rows (fresh rows zero): read(row, entry, i).
    template <class T, class Read> void eachSizedRow(const char* name, int limit, std::vector<T>& list, Read&& read) const
    {
        if (const iXML* found = section(name))
        {
            const Rows found_rows = rows(*found, limit);
            // The old list goes only when the section is present; attributes that a row leaves out
            // then read as 0, not as the value from before.
            list.assign(found_rows.size(), T{});
            for (std::size_t i = 0; i < found_rows.size(); ++i)
                read(*found_rows[i], list[i], i);
        }
    }

    void report(const std::string& where, std::size_t row, const std::string& what) const
    {
        Engine::logErrorLine("\"" + m_file + "\": " + where + " row " + std::to_string(row) + " " + what);
    }

    // Values of a row: an absent or unreadable attribute leaves the field as it was.
    static void read(const iXML& row, const wchar_t* key, int& field) { parseInt(field, row.getAttribute(key)); }
    static void read(const iXML& row, const wchar_t* key, float& field)
    {
        parseFloat(field, row.getAttribute(key));
    }
    static void read(const iXML& row, const wchar_t* key, bool& field) { parseBool(field, row.getAttribute(key)); }
    static void read(const iXML& row, const wchar_t* key, Vector2& field)
    {
        parseVector2(field, row.getAttribute(key));
    }
    static void read(const iXML& row, const wchar_t* key, std::wstring& field)
    {
        const std::wstring& text = row.getAttribute(key);
        if (!text.empty())
            field = text;
    }

    // A time that must be above 0 (a production time: 0 would never finish a unit).
    void requirePositive(float& seconds, const std::string& where, std::size_t row, const char* key) const
    {
        // The test for finite catches an infinite time, which compares as above 0 but would never
        // run out.
        if (std::isfinite(seconds) && seconds > 0.0f)
            return;
        report(where, row, std::string("has ") + key + " not above 0; " + std::to_string(kSaneSeconds) + " is used.");
        seconds = kSaneSeconds;
    }
    // A time, capacity or amount that must not be below 0.
    template <class T> void requireNotNegative(T& value, const std::string& where, std::size_t row, const char* key) const
    {
        if (value >= T(0))
            return;
        report(where, row, std::string("has a negative ") + key + "; 0 is used.");
        value = T(0);
    }
    // A (minimum, maximum) range whose maximum lies below its minimum.
    void requireOrdered(Vector2& range, const std::string& where, std::size_t row, const char* key) const
    {
        // The minimum is mended first because it stands in for an unusable maximum. A range of (5,
        // 2) becomes (5, 5), so a draw from it has no spread.
        if (!std::isfinite(range.x))
            range.x = 0.0f;
        if (!std::isfinite(range.y))
            range.y = range.x;
        if (range.y >= range.x)
            return;
        report(where, row, std::string("has ") + key + " with its maximum below its minimum; the minimum is used.");
        range.y = range.x;
    }

private:
    const iXML& m_root;
    std::string m_file;
};

// An experience ladder: thresholds in "level", names in "name"; each row's number is its position + 1
// and its previous threshold the one of the row before.
void readLadder(const iXML& list, std::vector<sExperienceLevel>& ladder, std::wstring* title)
{
    if (title)
        cTableReader::read(list, L"name", *title);
    const Rows rows = cTableReader::rows(list);
    ladder.assign(rows.size(), sExperienceLevel{});
    // Each threshold is carried into the next row: with 100 and 250, level 1 runs from 0 to 100
    // and level 2 from 100 to 250. The rows are taken in the tree's order, unsorted, so the file
    // has to list rising thresholds for findLevel to work.
    int previous = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        sExperienceLevel& level = ladder[i];
        level.number = static_cast<int>(i) + 1;
        level.previous_threshold = previous;
        cTableReader::read(*rows[i], L"level", level.threshold);
        if (title)
            cTableReader::read(*rows[i], L"name", level.name);
        previous = level.threshold;
    }
}

void readIntList(const iXML& section, std::vector<int>& list)
{
    const Rows rows = cTableReader::rows(section);
    list.assign(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        cTableReader::read(*rows[i], L"level", list[i]);
}

// A product index read from a row; -1 when absent or unreadable.
int productIndex(const iXML& row)
{
    // Starting at -1 lets the callers' range tests treat a missing index like one that is out of
    // range.
    int index = -1;
    cTableReader::read(row, L"index", index);
    return index;
}

} // namespace

void cGameTables::readTables(const Engine::iXML& root, const std::string& file_name)
{
    const cTableReader in(root, file_name);
    using R = cTableReader;

    // Icons are placed by the row's index attribute rather than by position, so the file may list
    // them in any order and leave some out.
    in.eachRow("ProductIcons", -1, [&](const iXML& row, std::size_t i) {
        const int index = productIndex(row);
        if (index < 0 || index >= kProductCount)
            in.report("ProductIcons", i, "has no product index within 0..68; skipped.");
        else
            m_product_icons[index].load(row);
    });
    if (const iXML* icon = in.section("InvisIcon"))
        m_invisible_icon.load(*icon);
    if (const iXML* mark = in.section("taskMarkState"))
    {
        m_task_mark_state.load(*mark);
        R::read(*mark, L"MarkSize", m_task_mark_size);
    }

    in.eachRow("SeedInfo", kSeedCount, [&](const iXML& row, std::size_t i) {
        R::read(row, L"Cost", m_seed_info[i].cost);
        R::read(row, L"Level", m_seed_info[i].level);
        m_seed_info[i].star_cost = 0;
    });
    in.eachSizedRow("FieldUpgradeInfo", -1, m_field_upgrade_info, [&](const iXML& row, sUpgradeCost& stage, std::size_t) {
        R::read(row, L"Cost", stage.cost);
        R::read(row, L"Level", stage.level);
    });

    in.eachRow("ProduceDepotInfo", kBuildingTypeCount, [&](const iXML& type_row, std::size_t type) {
        const Rows levels = R::rows(type_row, kDepotLevelCount);
        std::vector<sDepotLevelInfo>& list = m_depot_info[type];
        // A fresh list also zeroes upgrade_cost, so ProduceDepotCost has to be read after this
        // section. The list is as long as the file's levels, up to kDepotLevelCount.
        list.assign(levels.size(), sDepotLevelInfo{});
        for (std::size_t level = 0; level < levels.size(); ++level)
        {
            sDepotLevelInfo& info = list[level];
            R::read(*levels[level], L"capacity", info.capacity);
            R::read(*levels[level], L"speed", info.speed);
            R::read(*levels[level], L"image", info.image);
            R::read(*levels[level], L"Level", info.level);
            // The row number is added by report, giving for instance: ProduceDepotInfo type 3
            // level row 2 has a negative capacity; 0 is used.
            const std::string where = "ProduceDepotInfo type " + std::to_string(type) + " level";
            in.requireNotNegative(info.capacity, where, level, "capacity");
            // producePlace takes a time that is not above 0 as a unit finished at once, which
            // would make one unit each frame.
            in.requirePositive(info.speed, where, level, "speed (seconds per unit)");
        }
    });
    in.eachRow("ProduceDepotDepList", kBuildingTypeCount, [&](const iXML& type_row, std::size_t type) {
        std::vector<int>& list = m_depot_dep_list[type];
        list.clear();
        const Rows entries = R::rows(type_row);
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            int index = -1;
            R::read(*entries[i], L"index", index);
            if (index >= 0 && index < kBuildingTypeCount)
                list.push_back(index);
            else
                in.report("ProduceDepotDepList type " + std::to_string(type), i,
                          "names no building type within 0..17; skipped.");
        }
    });
    in.eachRow("ProduceDepotCost", kBuildingTypeCount, [&](const iXML& type_row, std::size_t type) {
        // The levels are looked up by name, with the bound taken from the number of children, so
        // the numbering must start at 0 and have no gaps: given only levels 0 and 2, the count is
        // 2 and level 2 is not reached.
        const std::size_t levels = std::min<std::size_t>(type_row.getChildCount(), kDepotLevelCount);
        for (std::size_t level = 0; level < levels; ++level)
        {
            iXML* up = nullptr;
            if (!type_row.getChild(appendNumber("Up", static_cast<int>(level)), up))
                continue;
            if (level < m_depot_info[type].size())
                m_depot_info[type][level].upgrade_cost = up->getInt();
            else
                in.report("ProduceDepotCost type " + std::to_string(type), level,
                          "costs a level that ProduceDepotInfo does not give; skipped.");
        }
    });

    in.eachRow("AbsorbInfo", kCropCount, [&](const iXML& row, std::size_t i) {
        R::read(row, L"water", m_absorb_info[i].water);
        R::read(row, L"fertil", m_absorb_info[i].fertil);
        in.requireOrdered(m_absorb_info[i].water, "AbsorbInfo", i, "water");
        in.requireOrdered(m_absorb_info[i].fertil, "AbsorbInfo", i, "fertil");
    });
    in.eachRow("GrowInfo", kCropCount, [&](const iXML& row, std::size_t i) {
        sGrowInfo& info = m_grow_info[i];
        R::read(row, L"waitTimeout0", info.wait_timeout0);
        R::read(row, L"waitTimeout1", info.wait_timeout1);
        R::read(row, L"waitTimeout2", info.wait_timeout2);
        // Zero is allowed: growPlot then passes the stage on its next step, still one stage a
        // frame. The non-finite case comes first because an infinite timeout would pass
        // requireNotNegative and the stage would never end.
        for (float* timeout : {&info.wait_timeout0, &info.wait_timeout1, &info.wait_timeout2})
        {
            if (!std::isfinite(*timeout))
                *timeout = kSaneSeconds;
            in.requireNotNegative(*timeout, "GrowInfo", i, "timeout");
        }
        // Summed after the mending, so the total agrees with the timeouts growth really uses.
        info.total = info.wait_timeout0 + info.wait_timeout1 + info.wait_timeout2;
    });
    if (const iXML* sprinkle = in.section("SprinkleInfo"))
    {
        R::read(*sprinkle, L"Cost", m_sprinkle_info.cost);
        R::read(*sprinkle, L"Radius", m_sprinkle_info.radius);
        R::read(*sprinkle, L"Lifetime", m_sprinkle_info.lifetime);
        R::read(*sprinkle, L"MaxCount", m_sprinkle_info.max_count);
        R::read(*sprinkle, L"ExpandTime", m_sprinkle_info.expand_time);
    }
    R::read(root, L"MaxHotbedCount", m_max_hotbed_count);
    R::read(root, L"LuxuryMaxCounter", m_luxury_max_counter);

    in.eachRow("SpadeInfo", kSpadeModelCount, [&](const iXML& row, std::size_t i) {
        sSpadeInfo& info = m_spade_info[i];
        R::read(row, L"cost", info.cost);
        R::read(row, L"use", info.use);
        R::read(row, L"dig_time", info.dig_time);
        R::read(row, L"fertil", info.fertil);
        R::read(row, L"Level", info.level);
        info.star_cost = 0;
        in.requirePositive(info.dig_time, "SpadeInfo", i, "dig_time");
    });
    in.eachRow("ScytheInfo", kScytheModelCount, [&](const iXML& row, std::size_t i) {
        sScytheInfo& info = m_scythe_info[i];
        R::read(row, L"capacity", info.capacity);
        R::read(row, L"cost", info.cost);
        R::read(row, L"use", info.use);
        R::read(row, L"universal", info.universal);
        R::read(row, L"time", info.time);
        R::read(row, L"Level", info.level);
        info.star_cost = 0;
        in.requireNotNegative(info.capacity, "ScytheInfo", i, "capacity");
        in.requirePositive(info.time, "ScytheInfo", i, "time");
    });
    R::read(root, L"GrassSelfCreationTime", m_grass_self_creation_time);

    in.eachRow("PersonColRadius", kJobKindCount,
               [&](const iXML& row, std::size_t i) { R::read(row, L"radius", m_person_col_radius[i]); });
    in.eachRow("AreaColRadius", kAreaTypeCount,
               [&](const iXML& row, std::size_t i) { R::read(row, L"radius", m_area_col_radius[i]); });
    in.eachRow("AreaColPosDelta", kAreaTypeCount,
               [&](const iXML& row, std::size_t i) { R::read(row, L"delta", m_area_col_pos_delta[i]); });
    in.eachSizedRow("ShelfCapacity", kShelfStageCount, m_shelf_capacity, [&](const iXML& row, int& capacity, std::size_t i) {
        R::read(row, L"capacity", capacity);
        in.requireNotNegative(capacity, "ShelfCapacity", i, "capacity");
    });
    in.eachRow("CounterUpInfo", kShelfStageCount, [&](const iXML& row, std::size_t i) {
        R::read(row, L"cost", m_counter_up_info[i].cost);
        R::read(row, L"level", m_counter_up_info[i].level);
        m_counter_up_info[i].star_cost = 0;
    });
    R::read(root, L"FieldWaterCapacity", m_field_water_capacity);
    R::read(root, L"FieldFertilCapacity", m_field_fertil_capacity);
    R::read(root, L"SowTime", m_sow_time);

    in.eachRow("ProductNameList", kProductCount, [&](const iXML& row, std::size_t i) {
        const int index = productIndex(row);
        if (index < 0 || index >= kProductCount)
            in.report("ProductNameList", i, "has no product index within 0..68; skipped.");
        else
            R::read(row, L"name", m_names[index]);
    });
    // Building names share the table with product names and follow them: products end at 68, so
    // building type 0 is name 69.
    in.eachRow("BuildingNameList", kBuildingTypeCount,
               [&](const iXML& row, std::size_t i) { R::read(row, L"name", m_names[kProductCount + i]); });
    in.eachRow("LuxuryInfo", kLuxuryKindCount, [&](const iXML& kind_row, std::size_t kind) {
        const Rows levels = R::rows(kind_row, kLuxuryLevelCount);
        for (std::size_t level = 0; level < levels.size(); ++level)
        {
            R::read(*levels[level], L"cost", m_luxury_info[kind][level].cost);
            R::read(*levels[level], L"fatigue", m_luxury_info[kind][level].fatigue);
        }
    });
    // Rows must be read in order, because each share is added to the sum already stored in the row
    // before. Shares of 0.5, 0.3 and 0.2 become the bounds 0.5, 0.8 and 1.0, which customerTypeFor
    // compares its draw with.
    in.eachRow("CustomerProbCoeff", kCustomerTypeCount, [&](const iXML& row, std::size_t i) {
        sCustomerProbCoeff& type = m_customer_prob_coeff[i];
        R::read(row, L"coef", type.coef);
        R::read(row, L"typeCount", type.type_count);
        R::read(row, L"productMinCount", type.product_min_count);
        R::read(row, L"productMaxCount", type.product_max_count);
        // One non-finite share would spread through the sum into the bounds of the types after it.
        if (!std::isfinite(type.coef))
            type.coef = 0.0f;
        if (type.type_count < 1)
        {
            in.report("CustomerProbCoeff", i, "wants fewer than 1 kind of product; 1 is used.");
            type.type_count = 1;
        }
        if (type.product_min_count < 1)
        {
            in.report("CustomerProbCoeff", i, "has productMinCount below 1; 1 is used.");
            type.product_min_count = 1;
        }
        if (type.product_max_count < type.product_min_count)
        {
            in.report("CustomerProbCoeff", i, "has productMaxCount below productMinCount; the minimum is used.");
            type.product_max_count = type.product_min_count;
        }
        // The shares become a cumulative distribution.
        if (i > 0)
            type.coef += m_customer_prob_coeff[i - 1].coef;
    });
    in.eachRow("Hotbed", 1, [&](const iXML& row, std::size_t i) {
        sHotbedInfo& info = m_hotbed_info[i];
        R::read(row, L"cost", info.cost);
        R::read(row, L"fertil_coef", info.fertil_coef);
        R::read(row, L"speed_coef", info.speed_coef);
        R::read(row, L"size", info.size);
        R::read(row, L"expand_time", info.expand_time);
        R::read(row, L"offset", info.offset);
        R::read(row, L"crash_time", info.crash_time);
        R::read(row, L"Level", info.level);
        info.star_cost = 0;
    });
    in.eachSizedRow("StartPlayerPrices", -1, m_start_player_prices, [&](const iXML& row, sStartPrice& entry, std::size_t) {
        R::read(row, L"index", entry.index);
        R::read(row, L"price", entry.price);
    });
    // One row per place; longer lists must not reach the tables behind these.
    auto readPlaces = [&](const char* name, sUpgradeCost* table, std::size_t capacity, bool clear_stars) {
        // No limit is passed, so that surplus rows reach the callback and are reported instead of
        // being cut off in silence. The capacity must be the length of the table, as this test
        // alone guards the raw pointer. With ten production places, row 10 is the first one
        // skipped.
        in.eachRow(name, -1, [&](const iXML& row, std::size_t i) {
            if (i >= capacity)
            {
                in.report(name, i, "is beyond the " + std::to_string(capacity) + " places; skipped.");
                return;
            }
            R::read(row, L"level", table[i].level);
            R::read(row, L"cost", table[i].cost);
            if (clear_stars)
                table[i].star_cost = 0;
        });
    };
    readPlaces("CounterPlaceBuyInfo", m_counter_place_buy_info.data(), kCounterCount, false);
    readPlaces("ManufacturePlaceBuyInfo", m_manufacture_place_buy_info.data(), kPlaceCount, true);

    if (const iXML* rpg = in.section("RPG"))
    {
        if (const iXML* list = in.section("FarmExperienceList", rpg))
            readLadder(*list, m_farm_levels, &m_farm_experience_title);
        if (const iXML* list = in.section("MarketExperienceList", rpg))
            readLadder(*list, m_market_levels, &m_market_experience_title);
        if (const iXML* list = in.section("ManufactureExperienceList", rpg))
            readLadder(*list, m_manufacture_levels, &m_manufacture_experience_title);
        if (const iXML* list = in.section("ProdBuildingExperienceList", rpg))
            readLadder(*list, m_prod_building_levels, nullptr);
        if (const iXML* list = in.section("MarketPlaceLevel", rpg))
            readIntList(*list, m_market_place_level);
        if (const iXML* list = in.section("ProdBuildingPlaceLevel", rpg))
            readIntList(*list, m_prod_building_place_level);
    }
}

// Seed kinds count from 1 and rows from 0, so kind 1 clears row 0. Kinds outside the table, and a
// paid value other than 1, change nothing.
void cGameTables::clearSeedStarCost(int seed_kind, int paid)
{
    if (seed_kind >= 1 && seed_kind <= kSeedCount && paid == 1)
        m_seed_info[seed_kind - 1].star_cost = 0;
}

// The model is used as an index unchecked, so the caller must pass one the table has; the same
// holds for the scythe and hotbed versions below.
void cGameTables::clearSpadeStarCost(int model, int paid)
{
    if (paid == 1)
        m_spade_info[model].star_cost = 0;
}

void cGameTables::clearScytheStarCost(int model, int paid)
{
    if (paid == 1)
        m_scythe_info[model].star_cost = 0;
}

void cGameTables::clearHotbedStarCost(int model, int paid)
{
    if (paid == 1)
        m_hotbed_info[model].star_cost = 0;
}

// The level must be one the file gave for this type, since the list holds just the rows that were
// read.
void cGameTables::clearDepotStarCost(int type, int level, int paid)
{
    if (paid == 1)
        m_depot_info[type][level].star_cost = 0;
}

float cGameTables::getGrowTimeout(int crop, int stage) const
{
    const sGrowInfo& info = m_grow_info[crop];
    // Growing stages are 0 to 2, and growPlot asks for no others; any other number gets the third
    // timeout.
    switch (stage)
    {
    case 0:
        return info.wait_timeout0;
    case 1:
        return info.wait_timeout1;
    default:
        return info.wait_timeout2;
    }
}

float cGameTables::randomWaterAbsorb(int crop) const
{
    const Vector2& range = m_absorb_info[crop].water;
    return randomFloatInRange(range.x, range.y, 0.0f);
}

float cGameTables::randomFertilAbsorb(int crop) const
{
    const Vector2& range = m_absorb_info[crop].fertil;
    return randomFloatInRange(range.x, range.y, 0.0f);
}

int cGameTables::randomCustomerType() const
{
    return customerTypeFor(randomFloatInRange(0.0f, 1.0f, 0.0f));
}

int cGameTables::customerTypeFor(float draw) const
{
    float previous = 0.0f;
    // With bounds 0.5, 0.8 and 1.0, a draw of 0.6 fails 0 to 0.5 and falls in 0.5 to 0.8, which is
    // type 1. A draw exactly on a bound goes to the earlier type, as both ends count.
    for (int type = 0; type < kCustomerTypeCount; ++type)
    {
        const float bound = m_customer_prob_coeff[type].coef;
        if (previous <= draw && draw <= bound)
            return type;
        previous = bound;
    }
    // Reached when the draw lies above the last bound, as with shares that add up to less than 1.
    return 3;
}

// Turns an area's type bit into a row number without gaps. The values 8 and 16 have no row, so 32
// follows 4 as row 3; those, and combinations such as 6, end in the throw.
int cGameTables::areaRow(int type_bit)
{
    switch (type_bit)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 32:
        return 3;
    case 64:
        return 4;
    case 128:
        return 5;
    case 256:
        return 6;
    case 512:
        return 7;
    default:
        // The thrown value is a const char*, which a handler for std::exception does not catch.
        throw "undef";
    }
}

// Tells whether a person may turn by step without turning through an area's angle. For each area
// that can block, it finds the free gap between the two collision shapes, ignores those with more
// than 1 unit free, and refuses when the area's angle lies between the present yaw and the yaw
// after the step. Being outside the work rectangle refuses any turn.
bool cGameTables::canPersonTurn(const sPersonTurnQuery& where, float step) const
{
    if (!rectContainsPoint(where.work_rect, where.position.x, where.position.y))
        return false;
    const int job_kind = std::clamp(where.job_kind, 0, kJobKindCount - 1);
    const Vector2 radius = m_person_col_radius[job_kind];
    for (const sPersonTurnQuery::sArea& area : where.areas)
    {
        // Types 2 and 4 are the ones that block a turn; the test is for exact values, not for a
        // bit within a mask.
        if (area.type_bit != 2 && area.type_bit != 4)
            continue;
        const Vector2 target = area.work_position + getAreaColPosDelta(area.type_bit);
        Vector2 direction = target - where.position;
        const float distance = direction.length();
        // Standing exactly on the area's point gives no direction to block.
        if (distance == 0.0f)
            continue;
        normalizeVector2(direction);
        // The pitch flattens the y part before the angle is taken: the factor is 1 at pitch 0 and
        // falls to 0 at a pitch of minus a quarter turn.
        const float facing_y = (std::sin(where.pitch) + 1.0f) * direction.y;
        // Adding pi moves atan2's range of -pi to pi to 0 to 2 pi and reverses the direction: an
        // area straight along positive x gives pi.
        const float theta = std::atan2(facing_y, direction.x) + kPi;
        // The reach is the person's extent for theta, from an ellipse with the two radii as half
        // axes: radii of 3 and 4 give 3 at theta pi.
        const float cos_part = std::cos(theta) * radius.x;
        const float sin_part = std::sin(theta) * radius.y;
        float reach = fastSqrt(cos_part * cos_part + sin_part * sin_part);
        if (radius.x < 0.0f)
            reach = -reach;
        // At distance 10 with reach 3 and area radius 5 the gap is 2, and the area is passed over;
        // at distance 9 it is 1 and still counts.
        const float gap = distance - reach - getAreaColRadius(area.type_bit);
        if (gap > 1.0f)
            continue;
        // The difference is brought to within half a turn either way: theta 6.1 and yaw 0.2 give
        // 5.9, corrected to about -0.38. A single correction is enough as long as the yaw also
        // lies between 0 and 2 pi.
        float delta = theta - where.yaw;
        if (theta >= where.yaw && delta > kPi)
            delta -= 2.0f * kPi;
        if (theta < where.yaw && delta <= -kPi)
            delta += 2.0f * kPi;
        // A turn is refused when it would pass theta or starts on it: with a step of 0.1, a delta
        // of 0.05 refuses, while -0.05 or 0.1 does not. A step of 0 meets neither condition and is
        // allowed.
        if (step <= 0.0f && delta <= 0.0f && delta > step)
            return false;
        if (step >= 0.0f && delta >= 0.0f && delta < step)
            return false;
    }
    return true;
}

// Points equal to a threshold already belong to the next level: with 100 and 250, 99 points give
// level 1 and 100 give level 2. Null means the points have reached the last threshold, or the
// ladder is empty. The pointer is into the ladder and ends with the next reading of it.
const sExperienceLevel* cGameTables::findLevel(const std::vector<sExperienceLevel>& ladder, int points)
{
    for (const sExperienceLevel& row : ladder)
        if (row.threshold > points)
            return &row;
    return nullptr;
}
