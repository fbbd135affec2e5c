#pragma once

#include <cstdint>

// The production area's moves of products in and out of the farm's warehouse. They go through the
// warehouse when the farm has one (which bounds them by its stock and free room), else straight
// through the game state's stock, bounded the same way.

// Units of the product in store; 0 for a number that names no product.
std::int32_t warehouseStock(std::int32_t product);
// Takes up to n units out of store; answers the units taken.
std::int32_t takeFromWarehouse(std::int32_t product, std::int32_t n);
// Stores up to n units, as far as the free room goes; answers the units stored.
std::int32_t putIntoWarehouse(std::int32_t product, std::int32_t n);
