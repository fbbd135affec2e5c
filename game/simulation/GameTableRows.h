#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/Vector2.h"

// The row records of the balance tables that "Game.xml" fills (cGameTables). Plain records: a row the
// file does not give stays as constructed here, all zero. Star costs are never read from the file; the
// purchase paths clear them.

// A seed kind: its price and the farm level that unlocks it.
struct sSeedInfo
{
    std::int32_t cost = 0;
    std::int32_t level = 0;
    std::int32_t star_cost = 0;
};

// One offer step: a plot stage, a counter place or stage, a production place.
struct sUpgradeCost
{
    std::int32_t cost = 0;
    std::int32_t level = 0;
    std::int32_t star_cost = 0;
};

struct sSprinkleInfo
{
    std::int32_t cost = 0;
    std::int32_t radius = 0;
    // Seconds a working sprinkler lasts.
    float lifetime = 0.0f;
    std::int32_t max_count = 0;
    // Seconds from laying it down until it works.
    float expand_time = 0.0f;
};

struct sSpadeInfo
{
    std::int32_t cost = 0;
    // Uses of a new spade.
    std::int32_t use = 0;
    float dig_time = 0.0f;
    // Fertiliser a dug plot receives.
    float fertil = 0.0f;
    std::int32_t level = 0;
    std::int32_t star_cost = 0;
};

struct sScytheInfo
{
    // Units of harvest it carries.
    std::int32_t capacity = 0;
    std::int32_t cost = 0;
    std::int32_t use = 0;
    // Mows any crop into one load; otherwise one crop kind per load.
    bool universal = false;
    // Seconds of one mowing.
    float time = 0.0f;
    std::int32_t level = 0;
    std::int32_t star_cost = 0;
};

// One level of a production-building type.
struct sDepotLevelInfo
{
    std::int32_t capacity = 0;
    // Seconds to make one unit.
    float speed = 0.0f;
    std::int32_t upgrade_cost = 0;
    std::int32_t image = 0;
    // Manufacture level required.
    std::int32_t level = 0;
    std::int32_t star_cost = 0;
};

// Per-second use of water and fertiliser of a crop, drawn between minimum (x) and maximum (y).
struct sAbsorbInfo
{
    Vector2 water;
    Vector2 fertil;
};

// Seconds of a crop's three growing stages and their sum.
struct sGrowInfo
{
    float total = 0.0f;
    float wait_timeout0 = 0.0f;
    float wait_timeout1 = 0.0f;
    float wait_timeout2 = 0.0f;
    float wait_timeout3 = 0.0f;
};

struct sHotbedInfo
{
    std::int32_t cost = 0;
    float fertil_coef = 0.0f;
    float speed_coef = 0.0f;
    Vector2 size;
    float expand_time = 0.0f;
    Vector2 offset;
    float crash_time = 0.0f;
    std::int32_t star_cost = 0;
    std::int32_t level = 0;
};

struct sLuxuryInfo
{
    std::int32_t cost = 0;
    float fatigue = 0.0f;
};

// A customer type: its share of arrivals (cumulative once read), how many kinds it wants and how many
// units of each.
struct sCustomerProbCoeff
{
    float coef = 0.0f;
    std::int32_t type_count = 0;
    std::int32_t product_min_count = 0;
    std::int32_t product_max_count = 0;
};

// The player's price of a product in a new game.
struct sStartPrice
{
    std::int32_t index = 0;
    std::int32_t price = 0;
};

// One row of an experience ladder: level `number` lasts from previous_threshold up to threshold.
struct sExperienceLevel
{
    std::int32_t number = 0;
    std::int32_t previous_threshold = 0;
    std::int32_t threshold = 0;
    std::wstring name;
    std::int32_t extra = 0;
};

struct sExtraToolInfo
{
    std::int32_t cost = 0;
    std::int32_t star_cost = 0;
    std::int32_t level = 0;
    std::int32_t value = 0;
    float value2 = 0.0f;
    float value3 = 0.0f;
};
