#pragma once

#include <string>

#include "engine/kernel/cXML.h"
#include "game/simulation/cGameTables.h"

namespace test
{

// The balance tables with their inner lists in reach of the checks, read from a text.
class TablesProbe : public cGameTables
{
public:
    using cGameTables::m_counter_place_buy_info;
    using cGameTables::m_counter_up_info;
    using cGameTables::m_customer_prob_coeff;
    using cGameTables::m_depot_dep_list;
    using cGameTables::m_depot_info;
    using cGameTables::m_field_upgrade_info;
    using cGameTables::m_hotbed_info;
    using cGameTables::m_luxury_info;
    using cGameTables::m_manufacture_place_buy_info;
    using cGameTables::m_market_place_level;
    using cGameTables::m_names;
    using cGameTables::m_person_col_radius;
    using cGameTables::m_prod_building_place_level;
    using cGameTables::m_product_icons;
    using cGameTables::m_scythe_info;
    using cGameTables::m_seed_info;
    using cGameTables::m_shelf_capacity;
    using cGameTables::m_spade_info;
    using cGameTables::m_start_player_prices;

    // Reads a file's text whose root is <Game> with the given attributes around the body.
    void read(const std::string& body, const std::string& root_attributes = "")
    {
        readText("<Game " + root_attributes + ">" + body + "</Game>");
    }
    void readText(const std::string& text)
    {
        const auto root = Engine::cXML::fromBytes(text, "Game.xml");
        readTables(*root);
    }
};

} // namespace test
