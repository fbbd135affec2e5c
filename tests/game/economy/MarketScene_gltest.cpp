#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cCustomerBaloon.h"
#include "game/economy/cMarket.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped market square drawn by OpenGL: the player's stall with goods and price tags, competitors,
// a free place, customers walking and queueing with their balloons and patience gauges.
class MarketOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        addShipped({"GameUI/Market.xml", "GameUI/Counter.xml", "Customer/Customer.xml", "fonts/normal.fnt",
                    "fonts/normal.png", "UI/name_plate.png", "UI/menu_button.png", "products/invisible.png"},
                   {"field", "market"});
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        delete cMarket::getInstance();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }

    void expectColour(const Vector2& at, std::uint32_t rgb, const std::string& what)
    {
        test::GlScreenTest::expectColour(int(at.x), int(at.y), rgb, what.c_str(), 6);
    }
};

TEST_F(MarketOnScreen, ShowsStallsAFreePlaceAndCustomersWithBalloonsAndGauges)
{
    sGameState& state = *sGameState::instance();
    state.m_counters[0].stage = 1;
    state.m_counters[0].shelf[0] = {5, 3, 10, 0, 0};
    state.m_products[3].price = 13;
    state.m_products[3].base_price = 10;
    state.m_counters[2].stage = -1;
    // A customer walking in the corridor and one queueing at the player's counter (waypoint 9).
    sCustomerState walker;
    walker.id = 1;
    walker.type = 0;
    walker.product = 3;
    walker.waypoint = 5;
    walker.goal = 5;
    walker.position = Vector2(300.0f, 330.0f);
    walker.total_time = walker.time_left = 45.0f;
    state.m_customers.push_back(walker);
    sCustomerState queueing = walker;
    queueing.id = 2;
    queueing.type = 1;
    queueing.waypoint = queueing.goal = 9;
    queueing.state = sCustomerState::kAtCounter;
    queueing.position = Vector2(170.0f, 282.0f);
    // Most of his patience is spent: the gauge fills from its left end.
    queueing.time_left = 10.0f;
    state.m_customers.push_back(queueing);

    auto* market = new cMarket(nullptr);
    market->show();
    market->enable();
    frame();
    frame();

    // The stalls' awnings: the player's pumpkin, a competitor's blue (a point beside the stripes).
    expectColour(Vector2(170.0f + 6.0f, 240.0f - 110.0f + 30.0f), 0xE07B24, "the player's stall");
    expectColour(Vector2(400.0f + 8.0f, 470.0f - 124.0f + 30.0f), 0x3B82D6, "a competitor's stall");
    // The free place's dashed mark lies on the cobbles, darker than them.
    const std::array<int, 3> free_place = pixel(630, 240 - 48 + 30);
    const std::array<int, 3> cobbles = pixel(630, 140);
    EXPECT_LT(free_place[0], cobbles[0]) << "the free place is marked out";
    // The walking customer's shirt (type 0, barn red) and his milk-white thought balloon above him.
    expectColour(Vector2(300.0f - 20.0f + 14.0f, 330.0f - 64.0f + 43.0f), 0xC0392B, "the walking customer's shirt");
    const cCustomer& view = *market->findCustomerView(1);
    EXPECT_TRUE(view.getBaloon()->isVisible());
    // The queue slot above the player's stall shows one gauge, coloured bad (limit 10 under price 13).
    const sDesireSlot& slot = market->getCounter(0)->getSlot(0);
    ASSERT_EQ(slot.gauges.size(), 1u);
    const Vector2 gauge = slot.gauges[0]->getPosition();
    expectColour(gauge, 0xB03225, "the bad-coloured patience gauge"); // the market's bad_price_color
    expectColour(slot.back->getPosition() + Vector2(-8.0f, 0.0f), 0xFFFDF5, "the queue slot's back");
}

} // namespace
