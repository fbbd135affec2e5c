/*
 * Turns the "Upgrades" rows of a building's layout into plain vectors in which the index is the
 * level. Both readers share one loop that finds the rows by name and hands each node to a lambda,
 * which copies the keys of its own row type. Warehouse rows then get a second pass that mends
 * their picture rows. A saved level is fitted to the finished vector separately, so the rows have
 * to be read before that.
 */
#include "game/farm/FarmBuildingLevels.h"

#include <algorithm>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace
{

using Engine::iXML;

// Calls read(row) for the rows Up0, Up1, ... of info's "Upgrades", at most limit of them, and stops at
// the first missing row: a gap would leave a level whose numbers nobody set.
template <class Row, class Read>
std::vector<Row> readLevelRows(const iXML& info, std::size_t limit, const std::string& file, Read&& read)
{
    std::vector<Row> rows;
    iXML* upgrades = nullptr;
    if (!info.getChild("Upgrades", upgrades) || !upgrades)
        return rows;
    // The child count only bounds the loop, since the rows are looked up by name. With the
    // children Up0 and Up2 the count is 2: Up0 is read, Up1 is reported missing and Up2 is never
    // reached.
    const std::size_t count = std::min(upgrades->childCount(), limit);
    for (std::size_t i = 0; i < count; ++i)
    {
        const iXML* node = levelRowNode(*upgrades, i);
        if (!node)
        {
            Engine::logErrorLine("\"" + file + "\": the levels end at Up" + std::to_string(i) +
                                 ", which is missing.");
            break;
        }
        // A fresh row starts from the struct's defaults, so nothing carries over from the level
        // before.
        Row row;
        read(*node, row);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

const iXML* levelRowNode(const iXML& upgrades, std::size_t index)
{
    // Found by name, so the order of the rows in the file does not matter.
    iXML* node = nullptr;
    return upgrades.getChild("Up" + std::to_string(index), node) ? node : nullptr;
}

std::vector<sWareHouseLevel> readWareHouseLevels(const iXML& info, const std::string& file)
{
    std::vector<sWareHouseLevel> rows =
        readLevelRows<sWareHouseLevel>(info, kWareHouseLevelLimit, file, [](const iXML& node, sWareHouseLevel& row) {
            parseInt(row.capacity, node.getAttribute(L"ProductionNum"));
            parseInt(row.cost, node.getAttribute(L"Cost"));
            parseInt(row.picture_row, node.getAttribute(L"ImageId"));
            parseInt(row.farm_level, node.getAttribute(L"Level"));
            row.texture_mask = wideToNarrow(node.getAttribute(L"texture_mask"));
        });
    // This waits until the rows are read because a row may show the picture of a later one, and
    // the valid range is the final count. With three rows, Up0 may show row 2, while an Up1 asking
    // for row 3 gets row 1.
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        sWareHouseLevel& row = rows[i];
        if (row.picture_row < 0 || static_cast<std::size_t>(row.picture_row) >= rows.size())
        {
            Engine::logErrorLine("\"" + file + "\": Up" + std::to_string(i) + " shows the picture row " +
                                 std::to_string(row.picture_row) + ", which does not exist; it shows its own.");
            row.picture_row = static_cast<std::int32_t>(i);
        }
    }
    return rows;
}

std::vector<sWaterSourceLevel> readWaterSourceLevels(const iXML& info, const std::string& file)
{
    // No second pass follows: a water source row has no picture row that could point outside the
    // vector.
    return readLevelRows<sWaterSourceLevel>(info, kWaterSourceLevelLimit, file,
                                            [](const iXML& node, sWaterSourceLevel& row) {
                                                parseFloat(row.water_capacity, node.getAttribute(L"WaterCapacity"));
                                                parseFloat(row.speed, node.getAttribute(L"Speed"));
                                                parseInt(row.cost, node.getAttribute(L"Cost"));
                                                parseInt(row.farm_level, node.getAttribute(L"Level"));
                                                row.texture_mask = wideToNarrow(node.getAttribute(L"texture_mask"));
                                            });
}

std::int32_t clampLevel(std::int32_t level, std::size_t count, const std::string& what)
{
    // With no rows the last index would be -1, and std::clamp needs a low bound that is not above
    // the high one.
    if (count == 0)
        return -1;
    const std::int32_t last = static_cast<std::int32_t>(count) - 1;
    // With three rows, level 5 becomes 2 and level -4 becomes 0; a level already in range passes
    // without a log line.
    const std::int32_t clamped = std::clamp(level, 0, last);
    if (clamped != level)
        Engine::logErrorLine(what + " level " + std::to_string(level) + " does not exist; it is " +
                             std::to_string(clamped) + ".");
    return clamped;
}
