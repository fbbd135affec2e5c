#pragma once

#include <cstdint>
#include <functional>

class sGameState;

// The stock of every product, kept in the game state's m_products, and the warehouse's limit on the
// total. Every product movement of the game goes through these operations; after a change the listener
// hears which operation made it, so that the warehouse can refresh what shows the stock.
class cWareHouseStock
{
public:
    enum class eChange
    {
        Taken,
        Put,
        Added,
        // Added, and they are the first goods the market waited for: its button is announced.
        AddedFirstGoods,
        Set,
    };
    using CapacitySource = std::function<std::int32_t()>;
    using Listener = std::function<void(eChange)>;

    // capacity tells the units the warehouse holds at its current level.
    cWareHouseStock(sGameState& state, CapacitySource capacity);

    void setListener(Listener listener) { m_listener = std::move(listener); }

    static bool isProduct(std::int32_t product);

    // 0 for a product outside the list.
    std::int32_t getStock(std::int32_t product) const;
    std::int32_t getTotalStock() const;
    std::int32_t getCapacity() const;
    // Negative when the stocks exceed the capacity.
    std::int32_t getFreeSpace() const;

    // Takes up to n units, no more than the stock; returns the units taken.
    std::int32_t takeProducts(std::int32_t product, std::int32_t n);
    // Stores up to n units, no more than the free space; returns the units stored. A full or over-full
    // warehouse stores nothing.
    std::int32_t putProducts(std::int32_t product, std::int32_t n);
    // Stores all n units whatever the free space (goods the player has already paid for or won).
    std::int32_t addProducts(std::int32_t product, std::int32_t n);
    // A negative stock is stored as 0.
    void setStock(std::int32_t product, std::int32_t n);

private:
    std::int32_t& stockOf(std::int32_t product) const;
    void tell(eChange change) const;

    sGameState& m_state;
    CapacitySource m_capacity;
    Listener m_listener;
};
