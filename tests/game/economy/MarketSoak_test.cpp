/*
 * Drives the shipped market through the real game loop and tests its rules after each frame, so a
 * broken rule is caught in the frame that broke it. The test seeds prices, demand and three
 * stocked shelves, then alternates runFrame with the four check methods. Three of them compare the
 * state's records with the scene as it stands; checkLegs also needs the previous frame, which it
 * keeps in m_waypoints, and must therefore run once per frame. The money is compared with the
 * goods gone from the shelves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/ui/cView.h"
#include "game/simulation/cGameTables.h"
#include "game/scenario/cGameplay.h"
#include "tests/game/economy/MarketFixture.h"

namespace
{

using test::MarketTest;

// Thirty minutes of game time through the real simulation on the shipped market, checked every frame.
class MarketSoak : public MarketTest
{
protected:
    static constexpr float kFrame = 0.05f;
    // 30 minutes of 60 seconds at 20 frames a second make 36000 frames; at 0.05 seconds each that
    // is 1800 seconds. A change to kFrame needs the 20 changed with it.
    static constexpr int kFrames = 30 * 60 * 20;
    static constexpr std::int32_t kShelfStock = 60;

    // Every record has exactly one view, and every view a record.
    void checkViews()
    {
        const std::vector<cCustomer*>& views = market().getCustomerViews();
        // Equal sizes together with one match per record leave no room for a view without a
        // record.
        ASSERT_EQ(views.size(), state().m_customers.size());
        for (const sCustomerState& record : state().m_customers)
            ASSERT_EQ(std::count_if(views.begin(), views.end(), [&](const cCustomer* v) { return v->getId() == record.id; }), 1);
    }

    // The count and the gauges of a slot are kept separately, so they can drift apart when a
    // customer is added or removed.
    void checkQueues()
    {
        for (int c = 0; c < market().getCounterCount(); ++c)
            for (std::size_t s = 0; s < cCounter::kUsedSlots; ++s)
                ASSERT_EQ(static_cast<std::size_t>(counter(c).getSlot(s).waiting), counter(c).getSlot(s).gauges.size())
                    << "counter " << c << ", slot " << s;
    }

    // Builds the set of places the records claim and the set the graph marks as taken. A place
    // left marked after its customer went shows up as a difference, as does a claimed place that
    // is not marked.
    void checkContractPlaces()
    {
        std::set<std::int32_t> held;
        for (const sCustomerState& r : state().m_customers)
            if (r.is_task && (r.state == 1 || r.state == 3 || r.state == 6 || r.state == 8))
                held.insert(r.goal);
        std::set<std::int32_t> taken;
        for (std::int32_t k = 0; k < market().getWayPointCount(); ++k)
            if (market().getWayPoint(k).taken)
                taken.insert(k);
        ASSERT_EQ(taken, held);
    }

    // A customer steps from waypoint to waypoint only along the graph's edges, and is gone only from a spawn point.
    void checkLegs()
    {
        std::map<std::int32_t, std::int32_t> now;
        for (const sCustomerState& r : state().m_customers)
        {
            now[r.id] = r.waypoint;
            const auto before = m_waypoints.find(r.id);
            if (before == m_waypoints.end())
            {
                // An id unknown in the last frame is a new arrival, and his legs are compared from
                // the next frame on.
                ASSERT_TRUE(market().getWayPoint(r.start_waypoint).spawn) << "customer " << r.id << " came in off a spawn point";
                ++m_arrived;
                continue;
            }
            if (before->second == r.waypoint)
                continue;
            const std::vector<std::int32_t>& near = market().getWayPoint(r.waypoint).near;
            ASSERT_NE(std::find(near.begin(), near.end(), before->second), near.end())
                << "customer " << r.id << " stepped from " << before->second << " to " << r.waypoint;
        }
        // Ids of the last frame that are missing now have left; their last known waypoint must be
        // a spawn point.
        for (const auto& [id, waypoint] : m_waypoints)
            if (!now.count(id))
            {
                ASSERT_TRUE(market().getWayPoint(waypoint).spawn) << "customer " << id << " left off a spawn point";
                ++m_left;
            }
        m_waypoints = std::move(now);
    }

    // Customer id to waypoint as of the previous frame.
    std::map<std::int32_t, std::int32_t> m_waypoints;
    int m_arrived = 0;
    int m_left = 0;
};

TEST_F(MarketSoak, CustomersComeQueueBuyAndLeaveForHalfAnHour)
{
    startMarket([](sGameState& s) {
        s.m_customer_interval = 4.0f;
        s.m_customer_timer = 0.5f;
        s.m_price_revision_timer = 0.0f;
        for (const int product : cGameTables::getMarketProducts())
        {
            s.m_products[product].base_price = 10;
            s.m_products[product].price = 10;
            s.m_products[product].demand = 1.0f + static_cast<float>(product % 5);
        }
        sCounterState& players = s.m_counters[0];
        for (int shelf = 0; shelf < 3; ++shelf)
        {
            // Takes the market products at list positions 0, 5 and 10.
            players.shelf[shelf].product = cGameTables::getMarketProducts()[shelf * 5];
            players.shelf[shelf].count = kShelfStock;
        }
    });
    cGame& game = *cGame::getInstance();
    // Only sales move the money: the scenario's timeline (its money events and levels) stays out.
    delete cGameplay::getInstance();
    const std::int32_t money_before = state().m_money;
    std::int32_t sold_value = 0;
    int sales_frames = 0;
    // A failed ASSERT in a check method returns only from that method, so the loop itself has to
    // look for the failure.
    for (int frame = 0; frame < kFrames && !HasFatalFailure(); ++frame)
    {
        game.runFrame(kFrame);
        checkViews();
        checkQueues();
        checkContractPlaces();
        checkLegs();
        // Each missing unit counts 10, the price set above: 4 units gone from the three shelves
        // together must have brought 40.
        std::int32_t value = 0;
        for (int shelf = 0; shelf < 3; ++shelf)
            value += (kShelfStock - state().m_counters[0].shelf[shelf].count) * 10;
        // Several sales within one frame count once.
        if (value != sold_value)
            ++sales_frames;
        sold_value = value;
        ASSERT_EQ(state().m_money - money_before, sold_value) << "frame " << frame;
        if (frame % 200 == 0)
            Engine::cView::deleteQueued();
    }
    EXPECT_GT(m_arrived, 100);
    EXPECT_GT(m_left, 50);
    EXPECT_GT(sales_frames, 5) << "the player's stall sold";
}

} // namespace
