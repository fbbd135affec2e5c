#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/economy/cProductTip.h"
#include "game/economy/cWareDetail.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped stall window drawn by OpenGL over the market: stocked shelves with their prices and
// arrows, the wares with their counts, the product tip, and the warehouse list beside the HUD.
class StallWindowOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        addShipped({}, {"GameUI", "Customer", "field", "market", "products", "UI", "fonts"});
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        delete cWareDetail::getInstance();
        delete cProductTip::getInstance();
        delete cMarket::getInstance();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }
};

TEST_F(StallWindowOnScreen, DrawsShelvesPricesWaresTheTipAndTheWareList)
{
    sGameState& state = *sGameState::instance();
    state.m_counters[0].stage = 1;
    state.m_counters[0].owner = sCounterState::kPlayer;
    state.m_counters[0].shelf[0] = {5, 3, 20, 0, 0};
    state.m_counters[0].shelf[1] = {2, 52, 20, 0, 0};
    state.m_products[3].price = 10;
    state.m_products[3].base_price = 10;
    state.m_products[52].price = 30;
    state.m_products[52].base_price = 10;
    state.m_products[1].stock = 12;
    state.m_products[55].stock = 4;

    auto* market = new cMarket(nullptr);
    market->show();
    market->enable();
    auto* tip = new cProductTip(nullptr);
    auto* list = new cWareDetail(nullptr);
    cExchange& window = *cExchange::getInstance();
    window.setCounter(0);
    window.fadeIn();
    list->open();
    for (int i = 0; i < 20; ++i)
        frame();
    tip->showTip(1, window.getWareSlot(0).sensor->getPosition(), L"Wheat");
    for (int i = 0; i < 10; ++i)
        frame();

    // The window's panel: the sand of the market square between the stall's foot and the OK button.
    expectColour(400, 458, 0xE9D9AE, "the stall window's panel", 6);
    // The step arrow of the first shelf: a green disc (its edge, beside the white triangle).
    const Vector2 arrow = window.getShelfSlot(0).price_left->getPosition();
    expectColour(int(arrow.x) - 6, int(arrow.y), 0x5B8C3A, "the enabled price arrow", 8);
    // The jump-down arrow of a shelf at its base price is disabled: grey.
    const Vector2 down = window.getShelfSlot(0).price_down->getPosition();
    expectColour(int(down.x) - 6, int(down.y), 0x9AA0A6, "the disabled jump arrow", 8);
    // The ware plate under the first ware lies at the edge of its sensor: milk, or butter while the
    // cursor lights it.
    const Vector2 ware = window.getWareSlot(0).sensor->getPosition();
    const std::array<int, 3> plate = pixel(int(ware.x) - 20, int(ware.y) + 16);
    EXPECT_GE(plate[0], 245) << "the ware's plate";
    EXPECT_GE(plate[1], 240) << "the ware's plate";
    EXPECT_GE(plate[2], 168) << "the ware's plate";
    // The tip's butter bubble and the ware list's wheat board beside the HUD.
    const Vector2 bubble = tip->getBackPic()->getPosition();
    expectColour(int(bubble.x) - 55, int(bubble.y), 0xFFF7B0, "the product tip", 8);
    // Closed, the window uncovers the warehouse list's wheat board beside the HUD.
    window.close();
    tip->dismiss();
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_FALSE(window.isVisible());
    expectColour(540, 280, 0xE9D9AE, "the warehouse list's board", 8);
}

} // namespace
