#pragma once

// What the benchmarks of a busy market share: a game with nothing left for the tutorial or the awards to
// stop it for, and six stalls at their last stage, priced and stocked.

#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"

namespace bench
{

// Every lesson done and every award earned and presented: a lesson or a presentation would stop the
// game (and the frames measured). The scenes' new-content signs are off.
inline void finishLessonsAndAwards(sGameState& game)
{
    for (std::int32_t& step : game.m_tutorial_states)
        step = 2;
    for (sAwardStat& award : game.m_award_stats)
        award.earned = award.shown = 1;
    game.m_market_flag = game.m_manufacture_flag = game.m_building_shop_flag = 0;
}

// The first counter the player's, the others the competitors', all at their last stage; every market
// product at a base price of 10, the player's price 10 and the competitors' 11.
inline void openEveryCounter(sGameState& game)
{
    for (sCounterState& counter : game.m_counters)
    {
        counter.owner = counter.index == 0 ? sCounterState::kPlayer : sCounterState::kCompetitor;
        counter.stage = 2;
    }
    for (const int product : cGameTables::getMarketProducts())
    {
        game.m_products[product].base_price = 10;
        game.m_products[product].price = 10;
        game.m_competitor_products[product].price = 11;
    }
}

// Every shelf of every counter holding a million of a market product (three a counter, in turn).
inline void stockEveryShelf(sGameState& game)
{
    for (sCounterState& counter : game.m_counters)
        for (int s = 0; s < counter.shelves; ++s)
        {
            counter.shelf[s].product = cGameTables::getMarketProducts()[(counter.index * 3 + s) % 18];
            counter.shelf[s].count = 1000000;
        }
}

} // namespace bench
