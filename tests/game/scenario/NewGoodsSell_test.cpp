// A building the scenario offers makes a good that has buyers from that moment: on a new game, with the
// market as the shipped timeline has set it by the offer (every change of prices and wishes before it,
// the levels' own included), a first unit of the good on the player's stall at the price a new game
// gives it, which is its base price, sells within three minutes of game time.

#include <gtest/gtest.h>

#include <string>

#include "game/economy/cMarket.h"
#include "game/scenario/cGameplay.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"
#include "game/scenario/sPopularityChangeEvent.h"
#include "game/simulation/GameRandom.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/state/sGameState.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::ProgramRoad;

constexpr float kFirstSaleWithin = 3.0f * 60.0f;

struct Offer
{
    std::int32_t building;
    unsigned seed;
};

class NewGoodsSell : public test::PlayedGameTest<::testing::TestWithParam<Offer>>
{
protected:
    static sGameState& state() { return *sGameState::instance(); }

    // Fires the market's changes of the timeline on the running game, in the timeline's order, up to the
    // first offer of the building; false when the timeline never offers it.
    static bool replayMarketUntilOffered(std::int32_t building)
    {
        const auto fires = [](const sBaseEvent& event)
        {
            if (dynamic_cast<const sPopularityChangeEvent*>(&event))
                const_cast<sBaseEvent&>(event).execute();
        };
        const auto offers = [building](const sBaseEvent& event)
        {
            const auto* offer = dynamic_cast<const sPUpgradeAvailableEvent*>(&event);
            return offer && offer->depot_type == building && offer->upgrade >= 1;
        };
        for (const auto& event : cGameplay::getInstance()->getEvents())
        {
            fires(*event);
            if (offers(*event))
                return true;
            if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
                for (const auto& nested : level->nested_events)
                {
                    fires(*nested);
                    if (offers(*nested))
                        return true;
                }
        }
        return false;
    }
};

TEST_P(NewGoodsSell, AFirstUnitAtItsBasePriceSellsWithinThreeMinutesOfTheOffer)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    seedGameRandom(GetParam().seed);
    const std::int32_t building = GetParam().building;
    const std::int32_t good = getRecipeOutput(building);
    ASSERT_TRUE(replayMarketUntilOffered(building)) << "the scenario never offers building " << building;
    // From here on only the market moves: no level, letter or unlock of the timeline.
    delete cGameplay::getInstance();

    sGameState& s = state();
    const sProductState& product = s.m_products[static_cast<std::size_t>(good)];
    ASSERT_GT(product.base_price, 0) << "good " << good << " has no worth on the market";
    EXPECT_EQ(product.price, product.base_price) << "good " << good << " goes on the shelf at its base price";
    EXPECT_GT(product.demand, 0.0f) << "nobody asks for good " << good;

    s.m_market_flag = 0;
    sShelf& shelf = s.m_counters[0].shelf[0];
    shelf.product = good;
    shelf.count = 1;
    cMarket::getInstance()->refreshCounters();
    const std::int32_t money = s.m_money;
    const float start = ProgramRoad::now();
    const bool sold = ProgramRoad::runUntil([&] { return shelf.count == 0; }, kFirstSaleWithin);
    EXPECT_TRUE(sold) << "good " << good << " of building " << building << " found no buyer in "
                      << kFirstSaleWithin << " s";
    if (sold)
    {
        EXPECT_EQ(s.m_money, money + product.price);
        RecordProperty("sold_after_seconds", std::to_string(int(ProgramRoad::now() - start)));
    }
}

std::string offerName(const ::testing::TestParamInfo<Offer>& info)
{
    return "Building" + std::to_string(info.param.building) + "Seed" + std::to_string(info.param.seed);
}

// Every building the scenario offers, each on two farms.
INSTANTIATE_TEST_SUITE_P(Buildings, NewGoodsSell,
                         ::testing::Values(Offer{0, 1}, Offer{0, 2}, Offer{1, 1}, Offer{1, 2}, Offer{2, 1},
                                           Offer{2, 2}, Offer{3, 1}, Offer{3, 2}, Offer{4, 1}, Offer{4, 2},
                                           Offer{5, 1}, Offer{5, 2}, Offer{6, 1}, Offer{6, 2}, Offer{7, 1},
                                           Offer{7, 2}, Offer{8, 1}, Offer{8, 2}, Offer{9, 1}, Offer{9, 2}),
                         offerName);

} // namespace
