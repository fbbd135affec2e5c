/*
 * Checks how reviseCompetitorPrices() prices the market products for the competitors and stocks
 * their shelves. The tests write player prices, base prices, demands and counter owners straight
 * into the shared sGameState, run the revision and read the results back from
 * m_competitor_products and m_counters. That state is a singleton which outlives a test, so the
 * fixture resets it on both sides and starts the random draws from a fixed seed.
 */
#include "game/economy/CompetitorPrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/simulation/GameRandom.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"

namespace
{

class CompetitorPrices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.reset(true);
        // With no owner but kFree left, a test sees just the competitors it places itself with
        // competitor().
        for (sCounterState& counter : state.m_counters)
            counter.owner = sCounterState::kFree;
        seedGameRandom(1);
    }
    void TearDown() override { state.reset(true); }

    void competitor(std::size_t index, std::int32_t shelves)
    {
        state.m_counters[index].owner = sCounterState::kCompetitor;
        state.m_counters[index].shelves = shelves;
    }

    sGameState& state = *sGameState::instance();
};

// ---- the price rules, as a table -------------------------------------------------------------------

struct sCompetitorPriceCase
{
    const char* what;
    std::int32_t players_price, base_price;
    // In order: the chance of undercutting, the factor on the base price that gives the floor, the
    // factor used when not undercutting. With base 8 and {1.0, 0.5, 1.5} the floor is 4: a player
    // price of 10 gives 9, while 3 gives 2 and is lifted to 4. Without undercutting the price is 8
    // * 1.5 = 12.
    sCompetitorTuning tuning;
    std::int32_t expected;
};

// Chance 1: every product is undercut; chance -1: none is (a draw is never below 0).
const sCompetitorPriceCase kPriceCases[] = {
    {"undercut just below the player", 10, 8, {1.0f, 0.5f, 1.5f}, 9},
    {"undercut, the floor wins", 3, 8, {1.0f, 0.5f, 1.5f}, 4},
    {"not undercut: the plain factor", 10, 8, {-1.0f, 0.5f, 1.5f}, 12},
    {"a price of 0 becomes 1", 10, 8, {-1.0f, 0.5f, 0.1f}, 1},
    {"-1 is raised to the floor 0, then to 1", 0, 0, {1.0f, 0.5f, 1.5f}, 1},
    {"a huge factor stays within the int range", 10, 2000000000, {-1.0f, 0.5f, 1000.0f},
     std::numeric_limits<std::int32_t>::max()},
};

class CompetitorPriceRules : public CompetitorPrices, public ::testing::WithParamInterface<sCompetitorPriceCase>
{
};

TEST_P(CompetitorPriceRules, PriceEveryMarketProduct)
{
    const sCompetitorPriceCase& c = GetParam();
    for (const int product : cGameTables::getMarketProducts())
    {
        state.m_products[product].price = c.players_price;
        state.m_products[product].base_price = c.base_price;
    }
    // No counter belongs to a competitor here, yet prices are expected: pricing does not depend on
    // shelves.
    reviseCompetitorPrices(state, c.tuning);
    for (const int product : cGameTables::getMarketProducts())
        EXPECT_EQ(state.m_competitor_products[product].price, c.expected) << c.what << ", product " << product;
}

INSTANTIATE_TEST_SUITE_P(Table, CompetitorPriceRules, ::testing::ValuesIn(kPriceCases));

TEST_F(CompetitorPrices, AChanceOfZeroUndercutsOnlyOnADrawOfExactlyZero)
{
    for (const int product : cGameTables::getMarketProducts())
    {
        state.m_products[product].price = 10;
        state.m_products[product].base_price = 8;
    }
    int undercut = 0;
    for (int round = 0; round < 50; ++round)
    {
        reviseCompetitorPrices(state, {0.0f, 0.5f, 1.5f});
        // An undercut price is 10 - 1 = 9 and any other is 12, so a 9 marks an undercut.
        for (const int product : cGameTables::getMarketProducts())
            undercut += state.m_competitor_products[product].price == 9 ? 1 : 0;
    }
    EXPECT_LT(undercut, 3);
}

// ---- the shelves --------------------------------------------------------------------------------------

TEST_F(CompetitorPrices, EqualDemandFillsTheShelvesInProductOrder)
{
    competitor(4, 3);
    competitor(5, 3);
    reviseCompetitorPrices(state, {0.35f, 0.9f, 1.3f});
    const int expected[6] = {0, 1, 2, 3, 4, 5};
    for (int s = 0; s < 6; ++s)
    {
        // s runs over both stalls: s = 4 is counter 5, shelf 1.
        const sShelf& shelf = state.m_counters[4 + s / 3].shelf[s % 3];
        EXPECT_EQ(shelf.product, expected[s]);
        EXPECT_EQ(shelf.count, 100000);
    }
}

TEST_F(CompetitorPrices, TheProductsMostInDemandGoFirstAndNotANumberGoesLast)
{
    competitor(1, 4);
    // NaN compares false with every number, so comparing demands alone would give a sort no
    // consistent order.
    state.m_products[0].demand = std::numeric_limits<float>::quiet_NaN();
    state.m_products[55].demand = 3.0f;
    state.m_products[7].demand = 2.0f;
    state.m_products[51].demand = 2.0f;
    state.m_products[1].demand = 1.0f;
    reviseCompetitorPrices(state, {0.35f, 0.9f, 1.3f});
    const sCounterState& counter = state.m_counters[1];
    EXPECT_EQ(counter.shelf[0].product, 55);
    EXPECT_EQ(counter.shelf[1].product, 7) << "equal demand keeps the product order";
    EXPECT_EQ(counter.shelf[2].product, 51);
    EXPECT_EQ(counter.shelf[3].product, 1);
}

TEST_F(CompetitorPrices, ShelvesPastTheEighteenthStayEmptyAndOthersAreLeftAlone)
{
    // 27 shelves compete for 18 places: counters 0 and 1 use them up and counter 2 gets none.
    competitor(0, 9);
    competitor(1, 9);
    competitor(2, 9);
    state.m_counters[3].shelves = 2;
    state.m_counters[3].shelf[0] = {5, 3, 10, 0, 7};
    // A copy taken before the call; the counter is still kFree from SetUp(), so its stock must
    // survive.
    const sCounterState other = state.m_counters[3];
    reviseCompetitorPrices(state, {0.35f, 0.9f, 1.3f});
    for (int s = 0; s < 9; ++s)
    {
        EXPECT_NE(state.m_counters[1].shelf[s].product, -1);
        EXPECT_EQ(state.m_counters[2].shelf[s].product, -1) << "shelf " << s << " of the third competitor";
        EXPECT_EQ(state.m_counters[2].shelf[s].count, 0);
    }
    EXPECT_EQ(state.m_counters[3], other);
}

} // namespace
