/*
 * Changes the product counts held in the game state, keeping no copy of its own. Each operation
 * rejects an index outside the list, writes the new count and only then tells the listener, which
 * therefore reads the finished stock. Calls that change nothing stay silent. Capacity is asked for
 * anew each time, so a level change counts at once.
 */
#include "game/farm/cWareHouseStock.h"

#include <algorithm>
#include <limits>

#include "game/state/SaturatingAdd.h"
#include "game/state/sGameState.h"

cWareHouseStock::cWareHouseStock(sGameState& state, CapacitySource capacity)
    : m_state(state), m_capacity(std::move(capacity))
{
}

bool cWareHouseStock::isProduct(std::int32_t product)
{
    return product >= 0 && static_cast<std::size_t>(product) < kProductCount;
}

// Does not check the index: callers must pass isProduct first.
std::int32_t& cWareHouseStock::stockOf(std::int32_t product) const
{
    return m_state.m_products[static_cast<std::size_t>(product)].stock;
}

std::int32_t cWareHouseStock::getStock(std::int32_t product) const
{
    return isProduct(product) ? stockOf(product) : 0;
}

std::int32_t cWareHouseStock::getTotalStock() const
{
    return m_state.getTotalStock();
}

std::int32_t cWareHouseStock::getCapacity() const
{
    return m_capacity ? m_capacity() : 0;
}

std::int32_t cWareHouseStock::getFreeSpace() const
{
    // Subtracts in 64 bits so that extreme counts cannot overflow; capacity 50 with 60 stored
    // gives -10.
    const std::int64_t free = static_cast<std::int64_t>(getCapacity()) - getTotalStock();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(free, -kMax, kMax));
}

std::int32_t cWareHouseStock::takeProducts(std::int32_t product, std::int32_t n)
{
    if (!isProduct(product) || n <= 0)
        return 0;
    std::int32_t& stock = stockOf(product);
    // A negative stock counts as 0, which also keeps the bounds of clamp in order. Asking for 5 of
    // 3 takes 3.
    const std::int32_t taken = std::clamp(n, 0, std::max(stock, 0));
    if (taken == 0)
        return 0;
    stock -= taken;
    tell(eChange::Taken);
    return taken;
}

std::int32_t cWareHouseStock::putProducts(std::int32_t product, std::int32_t n)
{
    if (!isProduct(product) || n <= 0)
        return 0;
    // With 4 units free, a request for 10 stores 4.
    const std::int32_t stored = std::min(n, getFreeSpace());
    if (stored <= 0)
        return 0;
    std::int32_t& stock = stockOf(product);
    stock = addSaturated(stock, stored);
    tell(eChange::Put);
    return stored;
}

std::int32_t cWareHouseStock::addProducts(std::int32_t product, std::int32_t n)
{
    if (!isProduct(product) || n <= 0)
        return 0;
    std::int32_t& stock = stockOf(product);
    const std::int32_t before = stock;
    stock = addSaturated(stock, n);
    if (stock == before)
        return 0;
    // The market waits for the first goods before it lays out its stalls again.
    const bool first_goods = m_state.m_market_flag == 1;
    // Moved on before the listener is told, so the next addition reports plain Added.
    if (first_goods)
        m_state.m_market_flag = 2;
    tell(first_goods ? eChange::AddedFirstGoods : eChange::Added);
    return stock - before;
}

void cWareHouseStock::setStock(std::int32_t product, std::int32_t n)
{
    if (!isProduct(product))
        return;
    std::int32_t& stock = stockOf(product);
    const std::int32_t value = std::max(n, 0);
    if (stock == value)
        return;
    stock = value;
    tell(eChange::Set);
}

void cWareHouseStock::tell(eChange change) const
{
    if (m_listener)
        m_listener(change);
}
