#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
class iXML;
}

// The numbers of the warehouse's and the water source's levels, read from the rows Up0, Up1, ... of
// their layouts' "Info"/"Upgrades". The looks of a row are loaded by the building itself from the same
// row node (levelRowNode).

struct sWareHouseLevel
{
    // Units of all products held at this level.
    std::int32_t capacity = 0;
    // Money paid to reach this level from the one below.
    std::int32_t cost = 0;
    // No key sets it: every level is paid with money.
    std::int32_t star_price = 0;
    // The row whose look and hit mask show this level.
    std::int32_t picture_row = 0;
    // Farm level the player needs before buying this level.
    std::int32_t farm_level = 0;
    std::string texture_mask;
};

struct sWaterSourceLevel
{
    // Water a pot holds (row 0) and how fast the pot (row 0) or the hose (the current row) pours.
    float water_capacity = 0.0f;
    float speed = 0.0f;
    std::int32_t cost = 0;
    std::int32_t star_price = 0;
    std::int32_t farm_level = 0;
    std::string texture_mask;
};

constexpr std::size_t kWareHouseLevelLimit = 5;
constexpr std::size_t kWaterSourceLevelLimit = 3;

// The row node "Up<index>" of "Upgrades", null when absent.
const Engine::iXML* levelRowNode(const Engine::iXML& upgrades, std::size_t index);

// Reads at most kWareHouseLevelLimit rows from the "Upgrades" child of info. The rows end at the first
// missing one; a picture row outside the rows read shows the level's own row. Each mend is written to
// the error log naming file.
std::vector<sWareHouseLevel> readWareHouseLevels(const Engine::iXML& info, const std::string& file);
// The same for the water source, at most kWaterSourceLevelLimit rows.
std::vector<sWaterSourceLevel> readWaterSourceLevels(const Engine::iXML& info, const std::string& file);

// A saved level as an index into count rows: a level outside them becomes the nearest row (-1 when
// there is none), with a line in the error log naming what.
std::int32_t clampLevel(std::int32_t level, std::size_t count, const std::string& what);
