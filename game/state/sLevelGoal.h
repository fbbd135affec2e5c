#pragma once

#include <cstdint>

#include "game/state/GameSizes.h"

class cSaveReader;
class cSaveWriter;

// One task of a level: count units still to deliver of a product (0 to 68), or of money (-1).
// A count of 0 is no task.
struct sLevelGoal
{
    static constexpr std::int32_t kMoney = -1;

    std::int32_t count = 0;
    std::int32_t product = kMoney;

    bool isValid() const { return product >= kMoney && product < static_cast<std::int32_t>(kProductCount); }
    // In a saved game: count, product (i32 each). A goal naming no product is read as no goal (logged).
    void read(cSaveReader& in);
    void write(cSaveWriter& out) const;
    bool operator==(const sLevelGoal& other) const = default;
};
