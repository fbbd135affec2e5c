#pragma once

#include <cstdint>

class cGameTables;
struct sCounterState;

// What a counter's offer button sells: on the player's counter the next stage, on any other counter
// the place itself. The price shown is the price tested and the price charged.
struct sCounterOffer
{
    // Nothing is offered (the top stage, or a market level below the row's).
    bool shown = false;
    // The player can pay it (and the game is not paused).
    bool enabled = false;
    // Priced in stars rather than money.
    bool in_stars = false;
    std::int32_t price = 0;
    // The stage the counter takes; -1 for a place purchase.
    std::int32_t next_stage = -1;
};

// The offer of the counter for a player with that money, stars and market level. A place is offered
// once the scenario has put a price on it, at that price, from its CounterPlaceBuyInfo row's market
// level; a stage costs its CounterUpInfo
// row in money, or in stars when the row gives a star price (the first stall, stage 0, is always
// paid in money).
sCounterOffer counterOfferFor(const sCounterState& counter, cGameTables& tables, std::int32_t money,
                              std::int32_t stars, std::int32_t market_level, bool paused);
