/*
 * Checks which offer counterOfferFor() makes for a market counter: whether it shows, whether it
 * can be taken, in which currency, at what price and for which stage. The test fills its own
 * upgrade and place tables, so the expected numbers do not depend on shipped data. Money, stars,
 * level and pause go in as plain arguments.
 */
#include "game/economy/CounterOffer.h"

#include <gtest/gtest.h>

#include "game/simulation/cGameTables.h"
#include "game/state/sCounterState.h"

namespace
{

// Stage rows 0 to 2: cost, level, stars; place rows of counters 0 to 5: cost, level.
struct sOfferCase
{
    const char* what;
    // Owner 0 is a competitor, 1 the player, 2 a free place; stage -1 is a bought place that has
    // no stage yet.
    std::int32_t owner, stage, index, place_price;
    std::int32_t money, stars, level;
    bool paused;
    // In order: shown, enabled, in_stars, price, next_stage.
    sCounterOffer expected;
};

const sOfferCase kOfferCases[] = {
    {"the top stage offers nothing", 1, 2, 0, 0, 99999, 99, 99, false, {false, false, false, 0, 3}},
    {"stage 1 above the market level", 1, 0, 0, 0, 99999, 99, 3, false, {false, false, false, 0, 1}},
    {"stage 1 at its level, money short", 1, 0, 0, 0, 499, 99, 4, false, {true, false, false, 500, 1}},
    {"stage 1 at its level, money enough", 1, 0, 0, 0, 500, 0, 4, false, {true, true, false, 500, 1}},
    {"stage 1 while paused", 1, 0, 0, 0, 500, 0, 4, true, {true, false, false, 500, 1}},
    {"stage 2 in stars", 1, 1, 0, 0, 99999, 5, 6, false, {true, true, true, 5, 2}},
    {"stage 2 in stars, stars short", 1, 1, 0, 0, 99999, 4, 6, false, {true, false, true, 5, 2}},
    {"a bought place: stage 0 in money even with a star price", 1, -1, 0, 0, 10, 0, 1, false, {true, true, false, 10, 0}},
    {"a free place the scenario has not put up for sale", 2, 0, 2, 0, 800, 0, 4, false, {false, false, false, 0, -1}},
    {"a free place at the scenario's price", 2, 0, 2, 950, 800, 0, 4, false, {true, false, false, 950, -1}},
    {"a free place at the scenario's price, money enough", 2, 0, 2, 950, 950, 0, 4, false, {true, true, false, 950, -1}},
    {"a free place above the market level", 2, 0, 2, 950, 99999, 0, 3, false, {false, false, false, 0, -1}},
    {"a competitor's place", 0, 2, 5, 4000, 4000, 0, 10, false, {true, true, false, 4000, -1}},
    {"a competitor's place not yet for sale", 0, 2, 5, 0, 4000, 0, 10, false, {false, false, false, 0, -1}},
};

class CounterOffers : public ::testing::TestWithParam<sOfferCase>
{
};

TEST_P(CounterOffers, ShowTestAndNameOnePrice)
{
    const sOfferCase& c = GetParam();
    cGameTables tables;
    // Row 0 carries 3 stars, yet stage 0 must cost 10 in money; in row 2 the 5 stars replace the
    // 1500.
    tables.getCounterUpInfo(0) = {10, 1, 3};
    tables.getCounterUpInfo(1) = {500, 4, 0};
    tables.getCounterUpInfo(2) = {1500, 6, 5};
    const std::int32_t places[6][2] = {{0, 1}, {300, 2}, {800, 4}, {1500, 6}, {2500, 8}, {4000, 10}};
    for (int i = 0; i < 6; ++i)
        tables.getCounterPlaceBuyInfo(i) = {places[i][0], places[i][1], 0};
    sCounterState counter;
    counter.owner = c.owner;
    counter.stage = c.stage;
    counter.index = c.index;
    // The asking price comes from the counter, not from the place table: counter 2 costs 800
    // there, yet 950 is asked, and 0 means not for sale. The table still supplies the required
    // level, 4 for counter 2.
    counter.price = c.place_price;
    const sCounterOffer offer = counterOfferFor(counter, tables, c.money, c.stars, c.level, c.paused);
    EXPECT_EQ(offer.shown, c.expected.shown) << c.what;
    EXPECT_EQ(offer.enabled, c.expected.enabled) << c.what;
    // Nothing is promised about the other fields of a hidden offer, so those in the row are not
    // compared.
    if (!c.expected.shown)
        return;
    EXPECT_EQ(offer.in_stars, c.expected.in_stars) << c.what;
    EXPECT_EQ(offer.price, c.expected.price) << c.what;
    EXPECT_EQ(offer.next_stage, c.expected.next_stage) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, CounterOffers, ::testing::ValuesIn(kOfferCases));

} // namespace
