#pragma once

#include <cstdint>

// How many units one click of a production building's stock buttons moves. A click asks for as many
// units as its place in the click burst (1, 2, 3 ...); what moves is bounded by the building and the
// warehouse. A building with two inputs moves one unit of each input per loaded unit.

struct sStockLoad
{
    // Units the click asks for (its count in the burst).
    std::int32_t asked = 0;
    // Units the building holds at its level, and units it holds now.
    std::int32_t capacity = 0;
    std::int32_t loaded = 0;
    // Warehouse stock of the first and second input; the second is ignored for one input.
    std::int32_t stock1 = 0;
    std::int32_t stock2 = 0;
    bool two_inputs = false;
    // Both inputs are one product: each loaded unit takes two units of its stock.
    bool same_product = false;
};

// Units loaded into the building (0 or more).
std::int32_t unitsToLoad(const sStockLoad& load);

// Units given back to the warehouse: bounded by the warehouse's free room (half of it, rounded down,
// for two inputs) and by what the building holds; 0 or more.
std::int32_t unitsToUnload(std::int32_t asked, std::int32_t free_space, std::int32_t loaded, bool two_inputs);
