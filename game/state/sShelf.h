#pragma once

#include <cstdint>

// One shelf of a market counter.
struct sShelf
{
    std::int32_t count = 0;
    // Product on the shelf, -1 none.
    std::int32_t product = -1;
    std::int32_t capacity = 0;
    std::int32_t spare = 0;
    // Price of another trader's shelf.
    std::int32_t price = 0;

    bool operator==(const sShelf& other) const = default;
};
