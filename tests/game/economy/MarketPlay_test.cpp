// The market played the way a player takes it, on the shipped data: a new player starts a game, the
// HUD's market button opens the square, and customers walk in, queue at the stalls and buy from the
// player's stall.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Program.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/cPreload.h"
#include "game/state/sGameState.h"
#include "game/economy/cMarket.h"
#include "game/scenario/cGameplay.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using MarketPlay = test::PlayedGameTest<>;

TEST_F(MarketPlay, CustomersWalkInQueueAndBuyAtThePlayersStall)
{
    startProgram(road.params());
    ASSERT_NE(test::ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    // The scenario's own events stay out: only the market moves the money.
    delete cGameplay::getInstance();
    sGameState& s = *sGameState::instance();
    // The market is open, the player's stall holds goods at their base price, customers come often.
    s.m_market_flag = 0;
    s.m_customer_interval = 3.0f;
    s.m_customer_timer = 0.5f;
    sCounterState& stall = s.m_counters[0];
    for (int shelf = 0; shelf < stall.shelves; ++shelf)
    {
        stall.shelf[static_cast<std::size_t>(shelf)].product = shelf;
        stall.shelf[static_cast<std::size_t>(shelf)].count = 40;
        s.m_products[static_cast<std::size_t>(shelf)].base_price = 10;
        s.m_products[static_cast<std::size_t>(shelf)].price = 10;
        s.m_products[static_cast<std::size_t>(shelf)].demand = 5.0f;
    }
    cGameView::getInstance()->refreshScene();
    cMarket& market = *cMarket::getInstance();
    market.refreshCounters();

    ASSERT_TRUE(road.clickElement("GameUI/GameView.xml", "MarketButton"));
    ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f));

    const std::int32_t money = s.m_money;
    bool walked_in = false;
    bool queued = false;
    const bool sold = test::ProgramRoad::runUntil(
        [&]
        {
            for (const sCustomerState& customer : s.m_customers)
            {
                walked_in = walked_in || customer.state == sCustomerState::kWalking;
                queued = queued || customer.state == sCustomerState::kAtCounter;
            }
            return s.m_money > money && queued;
        },
        600.0f);
    EXPECT_TRUE(walked_in);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(sold) << "the player's stall sold: money " << s.m_money << ", shelf 0 holds " << stall.shelf[0].count
                      << ", paused " << cGame::getInstance()->isPaused() << ", customers " << s.m_customers.size();
    EXPECT_EQ(market.getCustomerViews().size(), s.m_customers.size());
}

} // namespace
