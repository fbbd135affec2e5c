/*
 * Reads and moves product stock, through the warehouse object when one exists and directly in the
 * game state otherwise.
 */
#include "game/economy/WarehouseTransfer.h"

#include <algorithm>

#include "game/state/GameSizes.h"
#include "game/state/sGameState.h"
#include "game/farm/cWareHouse.h"

namespace
{

} // namespace

std::int32_t warehouseStock(std::int32_t product)
{
    // A negative stock reads as 0, which also keeps the upper bound of the clamp in
    // takeFromWarehouse from falling below its lower one.
    return isProduct(product) ? std::max(sGameState::instance()->m_products[product].stock, 0) : 0;
}

std::int32_t takeFromWarehouse(std::int32_t product, std::int32_t n)
{
    if (cWareHouse* warehouse = cWareHouse::getInstance())
        return warehouse->take(product, n);
    // Asking 5 with 3 in store takes 3; a negative n, or a number that names no product, takes 0.
    const std::int32_t taken = std::clamp(n, 0, warehouseStock(product));
    if (taken > 0)
        sGameState::instance()->m_products[product].stock -= taken;
    return taken;
}

std::int32_t putIntoWarehouse(std::int32_t product, std::int32_t n)
{
    if (cWareHouse* warehouse = cWareHouse::getInstance())
        return warehouse->putProducts(product, n);
    // Must precede the indexing of m_products below.
    if (!isProduct(product))
        return 0;
    const std::int32_t stored = std::clamp(n, 0, sGameState::instance()->getFreeWarehouseSpace());
    sGameState::instance()->m_products[product].stock += stored;
    return stored;
}
