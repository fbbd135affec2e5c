#pragma once

// A game over the shipped data with the shipped market square of its HUD, built again from the state the
// test sets: its layouts, pictures, sounds and customers.

#include <gtest/gtest.h>

#include "engine/kernel/iTime.h"
#include "engine/ui/cViewRegistry.h"
#include "game/simulation/GameRandom.h"
#include "game/play/cGameView.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cMarket.h"
#include "tests/game/play/GameFixture.h"

namespace test
{

class MarketTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // "hud": the contract dialogs the market makes show its pictures.
        for (const char* name : {"GameUI", "Customer", "AAreas", "market", "field", "farm", "sounds", "fonts",
                                 "products", "signs", "UI", "hud"})
            road.copyData(name);
    }

    // Starts the engine and the game; before changes the new game's state that the market is built from.
    template <class Before> cMarket& startMarket(Before&& before)
    {
        startGame();
        // The HUD built the market of the new game; the test's market is built from its own state.
        delete cMarket::getInstance();
        seedGameRandom(1);
        before(state());
        auto* market = new cMarket(cGameView::getInstance());
        market->show();
        market->enable();
        return *market;
    }
    cMarket& startMarket()
    {
        return startMarket([](sGameState&) {});
    }

    static cMarket& market() { return *cMarket::getInstance(); }
    // Frames until the views have been updated for the seconds of the game's own (scaled) time;
    // while a view fades, the engine updates nothing.
    static void runGameSeconds(float seconds)
    {
        float passed = 0.0f;
        for (int frames = 0; frames < 100000 && passed < seconds; ++frames)
        {
            const bool updates = !Engine::cViewRegistry::get().isAnythingFading();
            ProgramRoad::frame();
            passed += updates ? Engine::iTime::getInstance()->getDelta() : 0.0f;
        }
    }
    static cCounter& counter(int index) { return *market().getCounter(index); }

    // A regular customer of the type walking from waypoint to goal with the product.
    static sCustomerState walker(std::int32_t id, std::int32_t waypoint, std::int32_t goal, std::int32_t product = 3)
    {
        sCustomerState customer;
        customer.id = id;
        customer.type = 2;
        customer.product = product;
        customer.waypoint = waypoint;
        customer.goal = goal;
        customer.state = sCustomerState::kWalking;
        customer.total_time = 45.0f;
        customer.time_left = 30.0f;
        return customer;
    }
};

} // namespace test
