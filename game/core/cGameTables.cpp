/*
 * Fills the game's balance tables from an XML root and answers lookups and random draws on them.
 * readTables goes through the sections in a fixed order, and a section that is absent leaves its
 * table as it stood, so several files can each supply a part. Values that would break the
 * simulation are mended while reading, mostly with a logged line, so that the queries can use the
 * tables without testing them again. Depot costs depend on the depot levels read before them, and
 * the customer lookup depends on shares having been summed during the load. The queries take most
 * indexes as given, so callers pass valid ones.
 */
#include "game/core/cGameTables.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/FastMath.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/core/GameRandom.h"
#include "game/core/GameRules.h"

namespace
{

using Engine::iXML;
using Rows = std::vector<const iXML*>;

// canPersonTurn adds it to atan2 results, which moves them from the range -pi to pi into 0 to 2
// pi, and uses it to unwrap angle differences.
constexpr float kPi = 3.1415927f;
// A production or growth time that is not above 0 would stall the simulation: it takes this instead.
constexpr float kSaneSeconds = 1.0f;

// Reads one file's sections and reports what it has to mend, naming the file and the row.
class cTableReader
{
public:
    // The root is kept by reference and the file name by copy, so the document must outlive the
    // reader.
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
        // A row's position in this list is its table index wherever a section has no index
        // attribute, so the order of the child map decides which record a row fills.
        Rows out;
        for (const auto& [name, child] : section.getChildMap())
        {
            // Tested before the push: a limit of 1 stops at the second child and a limit of 0
            // gives an empty list. Callers with fixed-size tables rely on this cap to keep their
            // index in bounds; surplus rows are dropped without a report.
            if (limit >= 0 && static_cast<int>(out.size()) >= limit)
                break;
            // The pointers are borrowed from the section, so a list of rows is good only while the
            // document lives.
            out.push_back(child.get());
        }
        return out;
    }

    // Row numbers count from 0, so the third child is reported as row 2. For nested sections the
    // caller puts the outer position into where, as in "ProduceDepotInfo type 2 level row 0".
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
        // An empty text counts as absent, so a file cannot blank a name that an earlier load has
        // set.
        if (!text.empty())
            field = text;
    }

    // A time that must be above 0 (a production time: 0 would never finish a unit).
    void requirePositive(float& seconds, const std::string& where, std::size_t row, const char* key) const
    {
        // Infinity is above 0, so only the finite test catches it; NaN fails both tests. Either
        // one ends as kSaneSeconds, as 0 and negative times do.
        if (std::isfinite(seconds) && seconds > 0.0f)
            return;
        report(where, row, std::string("has ") + key + " not above 0; " + std::to_string(kSaneSeconds) + " is used.");
        seconds = kSaneSeconds;
    }
    // A time, capacity or amount that must not be below 0.
    template <class T> void requireNotNegative(T& value, const std::string& where, std::size_t row, const char* key) const
    {
        // Zero passes here, unlike in requirePositive. NaN fails the comparison too and so also
        // becomes 0.
        if (value >= T(0))
            return;
        report(where, row, std::string("has a negative ") + key + "; 0 is used.");
        value = T(0);
    }
    // A (minimum, maximum) range whose maximum lies below its minimum.
    void requireOrdered(Vector2& range, const std::string& where, std::size_t row, const char* key) const
    {
        // The minimum is mended first because the maximum falls back on it. (infinity, 5) becomes
        // (0, 5) and (3, NaN) becomes (3, 3), both without a report; (4, 2) is reported and
        // becomes (4, 4).
        if (!std::isfinite(range.x))
            range.x = 0.0f;
        if (!std::isfinite(range.y))
            range.y = range.x;
        if (range.y >= range.x)
            return;
        report(where, row, std::string("has ") + key + " with its maximum below its minimum; the minimum is used.");
        range.y = range.x;
    }

    const iXML& root() const { return m_root; }

private:
    // Borrowed, not owned.
    const iXML& m_root;
    std::string m_file;
};

// Replaces the elements instead of resizing around them. The read functions leave a field alone
// when its attribute is absent, so with a plain resize the values of an earlier load would show
// through in the new rows.
template <class T> void resizeFresh(std::vector<T>& list, std::size_t size)
{
    list.assign(size, T{});
}

// An experience ladder: thresholds in "level", names in "name"; each row's number is its position + 1
// and its previous threshold the one of the row before.
void readLadder(const iXML& list, std::vector<sExperienceLevel>& ladder, std::wstring* title)
{
    // A null title marks a ladder without names: neither the list's own name nor those of its rows
    // are read.
    if (title)
        cTableReader::read(list, L"name", *title);
    const Rows rows = cTableReader::rows(list);
    resizeFresh(ladder, rows.size());
    // The first level starts at 0 points. Thresholds 100, 250 and 500 give level 1 from 0 to 100,
    // level 2 from 100 to 250 and level 3 from 250 to 500.
    int previous = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        sExperienceLevel& level = ladder[i];
        level.number = static_cast<int>(i) + 1;
        level.previous_threshold = previous;
        cTableReader::read(*rows[i], L"level", level.threshold);
        if (title)
            cTableReader::read(*rows[i], L"name", level.name);
        // Taken after the row has been read, so the next row starts where this one ends.
        previous = level.threshold;
    }
}

// Reads one number per row from its "level" attribute. A row without a readable number keeps its
// place in the list with 0, so later entries do not move up.
void readIntList(const iXML& section, std::vector<int>& list)
{
    const Rows rows = cTableReader::rows(section);
    resizeFresh(list, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        cTableReader::read(*rows[i], L"level", list[i]);
}

// A product index read from a row; -1 when absent or unreadable.
int productIndex(const iXML& row)
{
    // Starting below 0 makes a row without an index fail the callers' range check instead of
    // landing on product 0.
    int index = -1;
    cTableReader::read(row, L"index", index);
    return index;
}

} // namespace

// Can be called again with another file. In the fixed-size tables an attribute that a row omits
// keeps its former value, while the lists whose length comes from the file are replaced whole by a
// section that gives them. Surplus rows are cut off by the limit given to rows, except where a
// section tests its own index.
void cGameTables::readTables(const Engine::iXML& root, const std::string& file_name)
{
    const cTableReader in(root, file_name);

    if (const iXML* icons = in.section("ProductIcons"))
    {
        // No limit is needed: the row's own index picks the icon and is tested below. Rows may
        // come in any order, and a repeated index loads the same icon again.
        const Rows rows = cTableReader::rows(*icons);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const int index = productIndex(*rows[i]);
            if (index < 0 || index >= kProductCount)
            {
                // The bounds in this text are written out and do not follow kProductCount, so a
                // change of that count has to be made here and in the ProductNameList report as
                // well.
                in.report("ProductIcons", i, "has no product index within 0..68; skipped.");
                continue;
            }
            m_product_icons[index].load(*rows[i]);
        }
    }
    if (const iXML* icon = in.section("InvisIcon"))
        m_invisible_icon.load(*icon);
    if (const iXML* mark = in.section("taskMarkState"))
    {
        m_task_mark_state.load(*mark);
        cTableReader::read(*mark, L"MarkSize", m_task_mark_size);
    }

    if (const iXML* seeds = in.section("SeedInfo"))
    {
        // Seeds are matched by position: the first row describes seed kind 1, because
        // clearSeedStarCost subtracts 1 from the kind to find its entry.
        const Rows rows = cTableReader::rows(*seeds, kSeedCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            cTableReader::read(*rows[i], L"Cost", m_seed_info[i].cost);
            cTableReader::read(*rows[i], L"Level", m_seed_info[i].level);
            // Zeroed for each row read, so loading the section again also drops a star cost set in
            // the meantime. The other tables that clear star_cost while loading behave the same
            // way.
            m_seed_info[i].star_cost = 0;
        }
    }
    if (const iXML* stages = in.section("FieldUpgradeInfo"))
    {
        const Rows rows = cTableReader::rows(*stages);
        resizeFresh(m_field_upgrade_info, rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            cTableReader::read(*rows[i], L"Cost", m_field_upgrade_info[i].cost);
            cTableReader::read(*rows[i], L"Level", m_field_upgrade_info[i].level);
        }
    }

    if (const iXML* depots = in.section("ProduceDepotInfo"))
    {
        // Two levels of position: the outer child is the building type, its children are that
        // building's levels starting at 0.
        const Rows types = cTableReader::rows(*depots, kBuildingTypeCount);
        for (std::size_t type = 0; type < types.size(); ++type)
        {
            const Rows levels = cTableReader::rows(*types[type], kDepotLevelCount);
            std::vector<sDepotLevelInfo>& list = m_depot_info[type];
            // The fresh list also clears the upgrade costs, which come from ProduceDepotCost
            // further down. A file that gives this section again therefore has to give the costs
            // again too.
            resizeFresh(list, levels.size());
            for (std::size_t level = 0; level < levels.size(); ++level)
            {
                sDepotLevelInfo& info = list[level];
                cTableReader::read(*levels[level], L"capacity", info.capacity);
                cTableReader::read(*levels[level], L"speed", info.speed);
                cTableReader::read(*levels[level], L"image", info.image);
                cTableReader::read(*levels[level], L"Level", info.level);
                info.star_cost = 0;
                const std::string where = "ProduceDepotInfo type " + std::to_string(type) + " level";
                in.requireNotNegative(info.capacity, where, level, "capacity");
                // Speed counts seconds per unit, so a smaller number means a faster building, and
                // 0 is refused here although a capacity of 0 is accepted.
                in.requirePositive(info.speed, where, level, "speed (seconds per unit)");
            }
        }
    }
    if (const iXML* dependencies = in.section("ProduceDepotDepList"))
    {
        const Rows types = cTableReader::rows(*dependencies, kBuildingTypeCount);
        for (std::size_t type = 0; type < types.size(); ++type)
        {
            std::vector<int>& list = m_depot_dep_list[type];
            // Cleared first because the entries are appended; a second load would otherwise add to
            // the old dependencies.
            list.clear();
            const Rows entries = cTableReader::rows(*types[type]);
            for (std::size_t i = 0; i < entries.size(); ++i)
            {
                int index = -1;
                cTableReader::read(*entries[i], L"index", index);
                if (index < 0 || index >= kBuildingTypeCount)
                {
                    in.report("ProduceDepotDepList type " + std::to_string(type), i,
                              "names no building type within 0..17; skipped.");
                    continue;
                }
                // Skipped entries leave no gap: rows 4, 99 and 7 give the list 4, 7, so a position
                // in the list need not match the row in the file.
                list.push_back(index);
            }
        }
    }
    if (const iXML* costs = in.section("ProduceDepotCost"))
    {
        const Rows types = cTableReader::rows(*costs, kBuildingTypeCount);
        for (std::size_t type = 0; type < types.size(); ++type)
        {
            // Costs are found by name, not by position. Only as many names are tried as the type
            // has children, so the numbers after "Up" should run from 0 without gaps.
            const std::size_t levels = std::min<std::size_t>(types[type]->getChildCount(), kDepotLevelCount);
            for (std::size_t level = 0; level < levels; ++level)
            {
                iXML* up = nullptr;
                // A level without its element keeps the cost it has.
                if (!types[type]->getChild(appendNumber("Up", static_cast<int>(level)), up))
                    continue;
                // The list is only as long as ProduceDepotInfo made it, and empty if that section
                // has not been read, so this test keeps the write below in bounds. It is also why
                // the costs must be read after the levels.
                if (level >= m_depot_info[type].size())
                {
                    in.report("ProduceDepotCost type " + std::to_string(type), level,
                              "costs a level that ProduceDepotInfo does not give; skipped.");
                    continue;
                }
                m_depot_info[type][level].upgrade_cost = up->getInt();
            }
        }
    }

    if (const iXML* absorb = in.section("AbsorbInfo"))
    {
        const Rows rows = cTableReader::rows(*absorb, kCropCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            cTableReader::read(*rows[i], L"water", m_absorb_info[i].water);
            cTableReader::read(*rows[i], L"fertil", m_absorb_info[i].fertil);
            // In both ranges x is the minimum and y the maximum. randomWaterAbsorb and
            // randomFertilAbsorb pass them on as they are, so they have to be finite and in order
            // from here on.
            in.requireOrdered(m_absorb_info[i].water, "AbsorbInfo", i, "water");
            in.requireOrdered(m_absorb_info[i].fertil, "AbsorbInfo", i, "fertil");
        }
    }
    if (const iXML* grow = in.section("GrowInfo"))
    {
        const Rows rows = cTableReader::rows(*grow, kCropCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            sGrowInfo& info = m_grow_info[i];
            cTableReader::read(*rows[i], L"waitTimeout0", info.wait_timeout0);
            cTableReader::read(*rows[i], L"waitTimeout1", info.wait_timeout1);
            cTableReader::read(*rows[i], L"waitTimeout2", info.wait_timeout2);
            for (float* timeout : {&info.wait_timeout0, &info.wait_timeout1, &info.wait_timeout2})
            {
                // Has to come before the sign test: NaN would turn into 0 there, and infinity
                // would pass and make the total infinite. A stage of 0 seconds is allowed.
                if (!std::isfinite(*timeout))
                    *timeout = kSaneSeconds;
                in.requireNotNegative(*timeout, "GrowInfo", i, "timeout");
            }
            // Summed after the mending so that the total agrees with the stages: 5, -2 and 10 are
            // stored as 5, 0 and 10, with a total of 15.
            info.total = info.wait_timeout0 + info.wait_timeout1 + info.wait_timeout2;
        }
    }
    if (const iXML* sprinkle = in.section("SprinkleInfo"))
    {
        cTableReader::read(*sprinkle, L"Cost", m_sprinkle_info.cost);
        cTableReader::read(*sprinkle, L"Radius", m_sprinkle_info.radius);
        cTableReader::read(*sprinkle, L"Lifetime", m_sprinkle_info.lifetime);
        cTableReader::read(*sprinkle, L"MaxCount", m_sprinkle_info.max_count);
        cTableReader::read(*sprinkle, L"ExpandTime", m_sprinkle_info.expand_time);
    }
    // Single values like these are attributes of the root element itself, so they are read
    // whichever sections the file has.
    cTableReader::read(root, L"MaxHotbedCount", m_max_hotbed_count);
    cTableReader::read(root, L"LuxuryMaxCounter", m_luxury_max_counter);

    if (const iXML* spades = in.section("SpadeInfo"))
    {
        const Rows rows = cTableReader::rows(*spades, kSpadeModelCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            sSpadeInfo& info = m_spade_info[i];
            cTableReader::read(*rows[i], L"cost", info.cost);
            cTableReader::read(*rows[i], L"use", info.use);
            cTableReader::read(*rows[i], L"dig_time", info.dig_time);
            cTableReader::read(*rows[i], L"fertil", info.fertil);
            cTableReader::read(*rows[i], L"Level", info.level);
            info.star_cost = 0;
            in.requirePositive(info.dig_time, "SpadeInfo", i, "dig_time");
        }
    }
    if (const iXML* scythes = in.section("ScytheInfo"))
    {
        const Rows rows = cTableReader::rows(*scythes, kScytheModelCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            sScytheInfo& info = m_scythe_info[i];
            cTableReader::read(*rows[i], L"capacity", info.capacity);
            cTableReader::read(*rows[i], L"cost", info.cost);
            cTableReader::read(*rows[i], L"use", info.use);
            cTableReader::read(*rows[i], L"universal", info.universal);
            cTableReader::read(*rows[i], L"time", info.time);
            cTableReader::read(*rows[i], L"Level", info.level);
            info.star_cost = 0;
            // A capacity of 0 is accepted, while the working time below must be above 0.
            in.requireNotNegative(info.capacity, "ScytheInfo", i, "capacity");
            in.requirePositive(info.time, "ScytheInfo", i, "time");
        }
    }
    cTableReader::read(root, L"GrassSelfCreationTime", m_grass_self_creation_time);

    if (const iXML* person = in.section("PersonColRadius"))
    {
        // The position of the row is the job kind; canPersonTurn clamps its job kind into this
        // table.
        const Rows rows = cTableReader::rows(*person, kJobKindCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
            cTableReader::read(*rows[i], L"radius", m_person_col_radius[i]);
    }
    if (const iXML* areas = in.section("AreaColRadius"))
    {
        const Rows rows = cTableReader::rows(*areas, kAreaTypeCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
            cTableReader::read(*rows[i], L"radius", m_area_col_radius[i]);
    }
    if (const iXML* deltas = in.section("AreaColPosDelta"))
    {
        const Rows rows = cTableReader::rows(*deltas, kAreaTypeCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
            cTableReader::read(*rows[i], L"delta", m_area_col_pos_delta[i]);
    }
    if (const iXML* shelves = in.section("ShelfCapacity"))
    {
        const Rows rows = cTableReader::rows(*shelves, kShelfStageCount);
        // The list takes its length from the file, up to kShelfStageCount, so a section with fewer
        // rows also shortens a list loaded earlier.
        resizeFresh(m_shelf_capacity, rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            cTableReader::read(*rows[i], L"capacity", m_shelf_capacity[i]);
            in.requireNotNegative(m_shelf_capacity[i], "ShelfCapacity", i, "capacity");
        }
    }
    if (const iXML* stages = in.section("CounterUpInfo"))
    {
        const Rows rows = cTableReader::rows(*stages, kShelfStageCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            cTableReader::read(*rows[i], L"cost", m_counter_up_info[i].cost);
            cTableReader::read(*rows[i], L"level", m_counter_up_info[i].level);
            m_counter_up_info[i].star_cost = 0;
        }
    }
    cTableReader::read(root, L"FieldWaterCapacity", m_field_water_capacity);
    cTableReader::read(root, L"FieldFertilCapacity", m_field_fertil_capacity);
    cTableReader::read(root, L"SowTime", m_sow_time);

    if (const iXML* names = in.section("ProductNameList"))
    {
        // The limit counts rows, not names: a row skipped for its index still uses up one of the
        // kProductCount rows that are read.
        const Rows rows = cTableReader::rows(*names, kProductCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const int index = productIndex(*rows[i]);
            if (index < 0 || index >= kProductCount)
            {
                in.report("ProductNameList", i, "has no product index within 0..68; skipped.");
                continue;
            }
            cTableReader::read(*rows[i], L"name", m_names[index]);
        }
    }
    if (const iXML* names = in.section("BuildingNameList"))
    {
        const Rows rows = cTableReader::rows(*names, kBuildingTypeCount);
        // Products and buildings share one array, with the buildings behind the products: building
        // type 2 has its name at kProductCount + 2.
        for (std::size_t i = 0; i < rows.size(); ++i)
            cTableReader::read(*rows[i], L"name", m_names[kProductCount + i]);
    }
    if (const iXML* luxury = in.section("LuxuryInfo"))
    {
        const Rows kinds = cTableReader::rows(*luxury, kLuxuryKindCount);
        for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        {
            const Rows levels = cTableReader::rows(*kinds[kind], kLuxuryLevelCount);
            for (std::size_t level = 0; level < levels.size(); ++level)
            {
                cTableReader::read(*levels[level], L"cost", m_luxury_info[kind][level].cost);
                cTableReader::read(*levels[level], L"fatigue", m_luxury_info[kind][level].fatigue);
            }
        }
    }
    // The rows must stand in the order of the customer types, because each share is added to the
    // sum before it. Shares of 0.2, 0.3 and 0.5 are stored as 0.2, 0.5 and 1.0, the upper bounds
    // that customerTypeFor compares a draw with.
    if (const iXML* customers = in.section("CustomerProbCoeff"))
    {
        const Rows rows = cTableReader::rows(*customers, kCustomerTypeCount);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            sCustomerProbCoeff& type = m_customer_prob_coeff[i];
            cTableReader::read(*rows[i], L"coef", type.coef);
            cTableReader::read(*rows[i], L"typeCount", type.type_count);
            cTableReader::read(*rows[i], L"productMinCount", type.product_min_count);
            cTableReader::read(*rows[i], L"productMaxCount", type.product_max_count);
            // Mended before the summing, since one NaN or infinity would spread into the bounds of
            // the types after it.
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
            // Compared after the minimum has been mended: a minimum and maximum of 0 both end as
            // 1, with a report for each.
            if (type.product_max_count < type.product_min_count)
            {
                in.report("CustomerProbCoeff", i, "has productMaxCount below productMinCount; the minimum is used.");
                type.product_max_count = type.product_min_count;
            }
            // The shares become a cumulative distribution.
            if (i > 0)
                type.coef += m_customer_prob_coeff[i - 1].coef;
        }
    }
    if (const iXML* hotbeds = in.section("Hotbed"))
    {
        // Only the first row is read, so the file describes model 0 and further rows are ignored.
        const Rows rows = cTableReader::rows(*hotbeds, 1);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            sHotbedInfo& info = m_hotbed_info[i];
            cTableReader::read(*rows[i], L"cost", info.cost);
            cTableReader::read(*rows[i], L"fertil_coef", info.fertil_coef);
            cTableReader::read(*rows[i], L"speed_coef", info.speed_coef);
            cTableReader::read(*rows[i], L"size", info.size);
            cTableReader::read(*rows[i], L"expand_time", info.expand_time);
            cTableReader::read(*rows[i], L"offset", info.offset);
            cTableReader::read(*rows[i], L"crash_time", info.crash_time);
            cTableReader::read(*rows[i], L"Level", info.level);
            info.star_cost = 0;
        }
    }
    if (const iXML* prices = in.section("StartPlayerPrices"))
    {
        const Rows rows = cTableReader::rows(*prices);
        resizeFresh(m_start_player_prices, rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            cTableReader::read(*rows[i], L"index", m_start_player_prices[i].index);
            cTableReader::read(*rows[i], L"price", m_start_player_prices[i].price);
        }
    }
    // Shared by the two tables of building places. The capacity must be that of the array behind
    // table, as it is the only bound on the writes. Surplus rows are reported one by one here,
    // where a limit given to rows would drop them silently.
    auto readPlaces = [&](const char* name, sUpgradeCost* table, std::size_t capacity, bool clear_stars) {
        const iXML* places = in.section(name);
        if (!places)
            return;
        const Rows rows = cTableReader::rows(*places);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (i >= capacity)
            {
                in.report(name, i, "is beyond the " + std::to_string(capacity) + " places; skipped.");
                continue;
            }
            cTableReader::read(*rows[i], L"level", table[i].level);
            cTableReader::read(*rows[i], L"cost", table[i].cost);
            if (clear_stars)
                table[i].star_cost = 0;
        }
    };
    // The star costs of the counter places stay as they are during a load; those of the
    // manufacture places are set to 0.
    readPlaces("CounterPlaceBuyInfo", m_counter_place_buy_info.data(), kCounterCount, false);
    readPlaces("ManufacturePlaceBuyInfo", m_manufacture_place_buy_info.data(), kPlaceCount, true);

    if (const iXML* rpg = in.section("RPG"))
    {
        // The ladders and place levels lie one step deeper than the other sections, hence the rpg
        // parent in these lookups.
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

// Seed kinds count from 1, so kind 1 clears entry 0, and a kind outside the table is ignored. The
// cost is cleared only when paid is exactly 1; another value changes nothing.
void cGameTables::clearSeedStarCost(int seed_kind, int paid)
{
    if (seed_kind >= 1 && seed_kind <= kSeedCount && paid == 1)
        m_seed_info[seed_kind - 1].star_cost = 0;
}

// Unlike a seed kind, the model is a position counted from 0 that goes straight to the table, so
// it must be valid whenever paid is 1. The same holds for scythes and hotbeds.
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

// The level must be one that ProduceDepotInfo gave for this type, since the list of levels is only
// as long as that section made it.
void cGameTables::clearDepotStarCost(int type, int level, int paid)
{
    if (paid == 1)
        m_depot_info[type][level].star_cost = 0;
}

float cGameTables::getGrowTimeout(int crop, int stage) const
{
    const sGrowInfo& info = m_grow_info[crop];
    switch (stage)
    {
    case 0:
        return info.wait_timeout0;
    case 1:
        return info.wait_timeout1;
    // Stage 2 and whatever else is neither 0 nor 1 take the last wait.
    default:
        return info.wait_timeout2;
    }
}

float cGameTables::randomWaterAbsorb(int crop) const
{
    // The crop is the position of its AbsorbInfo row, counted from 0.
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
    // The draw is kept apart from the lookup, so customerTypeFor answers the same type for the
    // same number.
    return customerTypeFor(randomFloatInRange(0.0f, 1.0f, 0.0f));
}

// Walks the summed shares and takes the first type whose span holds the draw. With bounds starting
// 0.2, 0.5 and 0.9, a draw of 0.6 lies between 0.5 and 0.9 and gives type 2.
int cGameTables::customerTypeFor(float draw) const
{
    float previous = 0.0f;
    for (int type = 0; type < kCustomerTypeCount; ++type)
    {
        const float bound = m_customer_prob_coeff[type].coef;
        // Both ends belong to the span, and the earlier type wins on a shared bound: a draw of
        // exactly 0.2 gives type 0 when the first bound is 0.2.
        if (previous <= draw && draw <= bound)
            return type;
        previous = bound;
    }
    // Reached when the draw fits no span, as with shares that add up to 0.95 and a draw of 0.97.
    return 3;
}

// Packs the type bits into consecutive row numbers. Bits 8 and 16 have no row, so 4 gives row 2
// and 32 gives row 3.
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
        // Also reached for 0 and for several bits at once, such as 6. The thrown value is a plain
        // string literal, to be caught as const char*.
        throw "undef";
    }
}

// Tells whether a person may turn by step, a signed angle in radians. The turn is refused outside
// the work rectangle, or when it would sweep the yaw past the angle belonging to an area close
// enough to touch. Yaw is expected within 0 to 2 pi, the range of theta.
bool cGameTables::canPersonTurn(const sPersonTurnQuery& where, float step) const
{
    if (!rectContainsPoint(where.work_rect, where.position.x, where.position.y))
        return false;
    const int job_kind = std::clamp(where.job_kind, 0, kJobKindCount - 1);
    const Vector2 radius = m_person_col_radius[job_kind];
    for (const sPersonTurnQuery::sArea& area : where.areas)
    {
        // Only areas with type bit 2 or 4 can block a turn.
        if (area.type_bit != 2 && area.type_bit != 4)
            continue;
        const Vector2 target = area.work_position + getAreaColPosDelta(area.type_bit);
        Vector2 direction = target - where.position;
        // The true length is taken before the direction is normalized, because the gap below needs
        // it.
        const float distance = direction.length();
        // Standing exactly on the area's point gives no direction to block.
        if (distance == 0.0f)
            continue;
        normalizeVector2(direction);
        // Pitch stretches the vertical part of the direction only, not the distance: a pitch of 0
        // leaves it alone, and one of pi / 6 multiplies it by 1.5.
        const float facing_y = (std::sin(where.pitch) + 1.0f) * direction.y;
        // The half turn makes theta point from the area back to the person. The reach is not
        // affected, since the sine and cosine are squared there.
        const float theta = std::atan2(facing_y, direction.x) + kPi;
        const float cos_part = std::cos(theta) * radius.x;
        const float sin_part = std::sin(theta) * radius.y;
        // The person's extent along theta, from a horizontal and a vertical radius: at theta 0 it
        // is the size of radius.x, at pi / 2 that of radius.y.
        float reach = fastSqrt(cos_part * cos_part + sin_part * sin_part);
        // The root has lost the sign, so it is restored from radius.x. A negative radius lets the
        // person come closer: at distance 10 with an area radius of 8, a reach of -4 leaves a gap
        // of 6, where 4 would give -2.
        if (radius.x < 0.0f)
            reach = -reach;
        const float gap = distance - reach - getAreaColRadius(area.type_bit);
        // Areas more than 1 unit away cannot block. With a reach of 12 and an area radius of 18, a
        // distance of 32 leaves a gap of 2 and is skipped, while 30 leaves 0 and is examined.
        if (gap > 1.0f)
            continue;
        // The two corrections below bring the difference to the shorter way round. For a yaw of
        // 6.2 and a theta of 0.1 it is -6.1, which becomes about 0.18. One full turn is enough
        // only while the yaw is within 0 to 2 pi.
        float delta = theta - where.yaw;
        if (theta >= where.yaw && delta > kPi)
            delta -= 2.0f * kPi;
        if (theta < where.yaw && delta <= -kPi)
            delta += 2.0f * kPi;
        // Blocks a turn in the negative direction that would pass theta; ending exactly on it is
        // allowed. A step of 0 satisfies neither this test nor the next, so standing still is not
        // blocked by an area.
        if (step <= 0.0f && delta <= 0.0f && delta > step)
            return false;
        // The same for a positive step: with a yaw of 1.0 and a step of 0.3, a theta of 1.2 blocks
        // the turn and one of 1.4 does not.
        if (step >= 0.0f && delta >= 0.0f && delta < step)
            return false;
    }
    return true;
}

// Finds the level that a number of points is in, on a ladder whose thresholds rise. A threshold
// already belongs to the next level: with 100, 250 and 500, 99 points give level 1 and 100 give
// level 2. The pointer leads into the ladder and is lost when the ladder is loaded again.
const sExperienceLevel* cGameTables::findLevel(const std::vector<sExperienceLevel>& ladder, int points)
{
    for (const sExperienceLevel& row : ladder)
        if (row.threshold > points)
            return &row;
    // The points have reached the last threshold, or the ladder is empty; callers must expect
    // null.
    return nullptr;
}
