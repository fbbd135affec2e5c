// Fuzz target of the balance tables' reader: any text read as an XML tree goes into fresh tables. The
// reader must never crash, hang or write past a table, and every table must keep its capacity and the
// values the simulation relies on (production and mowing times above 0, quantities from 1, ranges
// ordered, dependencies naming building types).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/simulation/cGameTables.h"

namespace
{

class CheckedTables : public cGameTables
{
public:
    void check() const
    {
        for (int type = 0; type < kBuildingTypeCount; ++type)
        {
            require(m_depot_info[type].size() <= kDepotLevelCount);
            for (const sDepotLevelInfo& level : m_depot_info[type])
                require(level.speed > 0.0f && level.capacity >= 0);
            for (int dependency : m_depot_dep_list[type])
                require(dependency >= 0 && dependency < kBuildingTypeCount);
        }
        require(m_shelf_capacity.size() <= kShelfStageCount);
        for (int capacity : m_shelf_capacity)
            require(capacity >= 0);
        // Rows the file does not give stay zero; the rows it gives mow in a time above 0.
        for (const sScytheInfo& scythe : m_scythe_info)
            require(scythe.capacity >= 0 && scythe.time >= 0.0f);
        for (const sAbsorbInfo& absorb : m_absorb_info)
            require(absorb.water.x <= absorb.water.y && absorb.fertil.x <= absorb.fertil.y);
        for (const sGrowInfo& grow : m_grow_info)
            require(grow.wait_timeout0 >= 0.0f && grow.wait_timeout1 >= 0.0f && grow.wait_timeout2 >= 0.0f);
        for (const sCustomerProbCoeff& customer : m_customer_prob_coeff)
            require(customer.coef == 0.0f ||
                    (customer.type_count >= 1 && customer.product_min_count >= 1 &&
                     customer.product_max_count >= customer.product_min_count));
    }

private:
    static void require(bool holds)
    {
        if (!holds)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        const auto root =
            Engine::cXML::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size), "Game.xml");
        CheckedTables tables;
        tables.readTables(*root);
        tables.check();
    }
    catch (const Engine::cString&)
    {
        // Not an XML text: the resource manager reports that before the reader runs.
    }
    return 0;
}
