/*
 * Keeps the production recipes in a table that can be changed while the program runs, beside a
 * constant copy from which initRecipes restores every row.
 */
#include "game/simulation/ProductionRecipes.h"

#include <array>

#include "game/state/GameSizes.h"

namespace
{

struct sRecipe
{
    std::int32_t first_input = -1;
    std::int32_t second_input = -1;
    std::int32_t output = -1;
};

// Chains come from outputs used as inputs: type 3 takes 52 and 53, which types 1 and 2 make, and
// yields 54.
constexpr std::array<sRecipe, kBuildingTypeCount> kRecipes = {{
    {0, -1, 51},  {51, -1, 52}, {1, -1, 53},  {52, 53, 54}, {52, -1, 55}, {4, -1, 56},
    {56, -1, 57}, {2, -1, 58},  {3, -1, 59},  {58, 59, 60}, {57, -1, 61}, {9, -1, 62},
    {52, 62, 63}, {8, -1, 64},  {64, 53, 65}, {65, 62, 66}, {60, 65, 67}, {55, 60, 68},
}};

std::array<sRecipe, kBuildingTypeCount> g_recipes = kRecipes;

bool isBuildingType(std::int32_t type)
{
    return type >= 0 && type < static_cast<std::int32_t>(kBuildingTypeCount);
}

} // namespace

void initRecipes()
{
    g_recipes = kRecipes;
}

std::int32_t getRecipeInput(std::int32_t type, bool second)
{
    if (!isBuildingType(type))
        return -1;
    return second ? g_recipes[type].second_input : g_recipes[type].first_input;
}

std::int32_t getRecipeOutput(std::int32_t type)
{
    return isBuildingType(type) ? g_recipes[type].output : -1;
}

void setRecipe(std::int32_t type, std::int32_t first_input, std::int32_t second_input, std::int32_t output)
{
    // The product numbers are stored unchecked; a type outside the table changes nothing.
    if (isBuildingType(type))
        g_recipes[type] = {first_input, second_input, output};
}
