#pragma once

// A game over the shipped Game.xml with the market, the production area, the farm and the warehouse
// answered by doubles, for the simulation's steps. The tutorial's production lesson (step 40) is
// marked done, so production runs at its own pace unless a test says otherwise. The tutorial is
// switched on, so that its lessons can be tested; the game's own farm and market scenes give way to the
// doubles.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/simulation/GameRandom.h"
#include "game/simulation/SimulationSteps.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "tests/game/play/GameFixture.h"
#include "tests/support/GraphMarket.h"
#include "tests/support/SceneDoubles.h"

namespace test
{

class SimulationTest : public GameTest
{
public:
    // Product sold in the tests, its base price and the buy limit of every customer (coefficient 1.5).
    static constexpr std::int32_t kProduct = 5;
    static constexpr std::int32_t kBasePrice = 10;
    static constexpr std::int32_t kBuyLimit = 15;

protected:

    void SetUp() override
    {
        GameTest::SetUp();
        switchTutorialOn();
        game = &startGame();
        // The game's own scenes give way to the doubles.
        delete cFarm::getInstance();
        delete cManufacture::getInstance();
        delete cMarket::getInstance();
        market = std::make_unique<GraphMarket>(&log);
        seedGameRandom(1);
        sGameState& s = state();
        s.m_tutorial_states[40] = 2;
        s.m_customer_timer = 1.0e9f;
        s.m_price_revision_timer = 1.0e9f;
        s.m_products[kProduct].base_price = kBasePrice;
        s.m_products[kProduct].price = 12;
        s.m_competitor_products[kProduct].price = 14;
        // Counter 0 is the player's, counter 4 a competitor's; both sell the product on shelf 0.
        openCounter(0, sCounterState::kPlayer);
        openCounter(4, sCounterState::kCompetitor);
    }

    void TearDown() override
    {
        market.reset();
        GameTest::TearDown();
    }

    static void openCounter(std::size_t counter, std::int32_t owner)
    {
        sCounterState& c = state().m_counters[counter];
        c.stage = 0;
        c.owner = owner;
        c.shelves = 3;
        c.shelf[0].product = kProduct;
        c.shelf[0].count = 20;
    }

    // A regular customer of type 0 for the product entering at spawn point A; its record.
    sCustomerState& addRegular(std::int32_t type = 0, std::int32_t product = kProduct)
    {
        const std::int32_t id = market->spawnCustomer(type, product, GraphMarket::kSpawnA, Vector2(0, 0), -1,
                                                      Vector2(), false, 0, 0, market->wait_timeout, 0.0f, false);
        EXPECT_NE(id, -1);
        return state().findCustomer(id);
    }

    // A contract customer asking for units of the product, with its offer and contract times.
    sCustomerState& addContract(float offer_time, float total_time, bool accepted = false)
    {
        const std::int32_t id = market->spawnCustomer(0, kProduct, GraphMarket::kSpawnA, Vector2(0, 0), -1,
                                                      Vector2(), false, 20, 5, total_time, offer_time, accepted);
        EXPECT_NE(id, -1);
        return state().findCustomer(id);
    }

    // Market steps of dt seconds until the condition holds (true) or the seconds run out (false).
    bool runMarketUntil(const std::function<bool()>& condition, float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
        {
            if (condition())
                return true;
            runMarketStep(*game, dt);
        }
        return condition();
    }

    // The first customer's record (null when none is left).
    static sCustomerState* first()
    {
        return state().m_customers.empty() ? nullptr : &state().m_customers.front();
    }
    static bool firstIn(std::int32_t customer_state)
    {
        return first() && first()->state == customer_state;
    }

    cGame* game = nullptr;
    std::vector<std::string> log;
    std::unique_ptr<GraphMarket> market;
};

} // namespace test
