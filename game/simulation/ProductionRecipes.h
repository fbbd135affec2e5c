#pragma once

#include <cstdint>

// What each of the 18 production-building types makes: one or two input products turn into one output
// product. The table is the program's own, not a data file's; type t always yields product 51 + t.
// The accessors take a building type 0 to 17 and answer -1 for any other.

// Writes the 18 rows; the game object calls it whenever it is built.
void initRecipes();
// The first input of the type, or with second set its second input (-1 when it has none).
std::int32_t getRecipeInput(std::int32_t type, bool second);
// The product the type makes.
std::int32_t getRecipeOutput(std::int32_t type);
// Replaces one row.
void setRecipe(std::int32_t type, std::int32_t first_input, std::int32_t second_input, std::int32_t output);
