#pragma once

#include <cstdint>

// Stock and prices of one product (the player's record, or the competitors' of which only price is used).
struct sProductState
{
    // Units in the warehouse.
    std::int32_t stock = 0;
    // Selling price.
    std::int32_t price = 0;
    // Reference price set by the scenario's demand events.
    std::int32_t base_price = 0;
    // Weight in the choice of a customer's product.
    float demand = 0.0f;
    std::int32_t spare = 0;

    bool operator==(const sProductState& other) const = default;
};
