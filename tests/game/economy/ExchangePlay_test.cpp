// The player's road through the stall window on the shipped data: goods in the warehouse, the market
// opened, the player's counter clicked, two shelves stocked by clicking wares, a price set with the
// arrows, the window closed with Escape; then the real simulation runs and customers buy, or, priced
// above every buy limit, queue and leave.

#include <gtest/gtest.h>

#include <memory>

#include "engine/devices/cSound.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/ui/cAnimButton.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPointerTip.h"
#include "game/economy/cProductTip.h"
#include "engine/ui/cMultilineText.h"
#include "game/scenario/cGameplay.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/KeyCodes.h"

namespace
{

using test::kEscape;
// Two market products the warehouse holds and customers want.
constexpr int kFirst = 1;
constexpr int kSecond = 2;
constexpr int kBase = 20;
constexpr int kStartPrice = 12;

class ExchangePlay : public test::PlayedGameTest<>
{
protected:
    void SetUp() override
    {
        test::PlayedGameTest<>::SetUp();
        sEngineStartParams& params = road.params();
        // The sounds played are recorded in place of the mixer.
        params.no_sound = 1;
        startProgram(params);
        sounds = std::make_unique<test::SoundRecorder>();
        Engine::cSound::registerLoader(*Engine::iResourceManager::getInstance());
        ASSERT_NE(test::ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
        ASSERT_TRUE(road.startGame());
        // The scenario's own events stay out: only the market moves the money.
        delete cGameplay::getInstance();
        sGameState& s = state();
        s.m_market_flag = 0;
        s.m_customer_interval = 2.0f;
        s.m_customer_timer = 0.5f;
        for (sProductState& product : s.m_products)
            product.demand = 0.0f;
        for (const int product : {kFirst, kSecond})
        {
            sProductState& record = s.m_products[std::size_t(product)];
            record.stock = 30;
            record.base_price = kBase;
            record.price = kStartPrice;
            record.demand = 5.0f;
        }
        // No competitor holds them: the player's stall is the only one standing.
        for (std::size_t c = 1; c < s.m_counters.size(); ++c)
        {
            s.m_counters[c].owner = sCounterState::kFree;
            s.m_counters[c].stage = sCounterState::kEmptyPlace;
        }
        cGameView::getInstance()->refreshScene();
        cMarket::getInstance()->refreshCounters();
        cGameView::getInstance()->refreshWareButton();
    }
    void TearDown() override
    {
        test::PlayedGameTest<>::TearDown();
        sounds.reset();
    }

    static sGameState& state() { return *sGameState::instance(); }
    static int shelved(int product)
    {
        int units = 0;
        for (const sShelf& shelf : state().m_counters[0].shelf)
            units += shelf.product == product ? shelf.count : 0;
        return units;
    }

    // The market opened and the player's counter clicked: its stall window shows.
    void openTheStall()
    {
        cMarket& market = *cMarket::getInstance();
        ASSERT_TRUE(road.clickElement("GameUI/GameView.xml", "MarketButton"));
        ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f));
        cCounter& stall = *market.getCounter(0);
        road.clickAt(stall.getPosition() - Vector2(0.0f, stall.getSize().y * 0.5f));
        ASSERT_TRUE(test::ProgramRoad::runUntil([] { return cExchange::getInstance()->isFullyShown(); }, 5.0f));
    }

    // The market opened, the player's counter clicked, clicks on the wares of both products, the
    // arrows moving the first product's price, Escape.
    void stockTheStall(int first_clicks, int second_clicks, int price_steps, bool jump_to_999)
    {
        ASSERT_NO_FATAL_FAILURE(openTheStall());
        cExchange& window = *cExchange::getInstance();
        ASSERT_TRUE(cGame::getInstance()->isPaused());
        for (const auto& [product, clicks] : {std::pair{kFirst, first_clicks}, std::pair{kSecond, second_clicks}})
        {
            for (int i = 0; i < clicks; ++i)
                road.click(window.getWareSlot(std::size_t(window.findWareSlot(product))).sensor);
            test::ProgramRoad::runSeconds(0.5f);
        }
        const sShelfSlot& shelf = window.getShelfSlot(0);
        for (int i = 0; i < price_steps; ++i)
            road.click(shelf.price_right);
        for (int i = 0; i < (jump_to_999 ? 3 : 0); ++i)
            road.click(shelf.price_up);
        test::ProgramRoad::pressKey(kEscape);
        ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return !window.isVisible(); }, 5.0f));
        ASSERT_FALSE(cGame::getInstance()->isPaused());
    }

    std::unique_ptr<test::SoundRecorder> sounds;
};

TEST_F(ExchangePlay, CustomersBuyFromTheStockedShelvesAtThePriceSet)
{
    stockTheStall(4, 3, 2, false);
    sGameState& s = state();
    // Four clicks move 1 + 1 + 2 + 2, three move 1 + 1 + 2; two price steps add 1 each.
    ASSERT_EQ(shelved(kFirst), 6);
    ASSERT_EQ(shelved(kSecond), 4);
    ASSERT_EQ(s.m_products[kFirst].price, kStartPrice + 2);
    ASSERT_EQ(s.m_products[kFirst].stock, 24);
    const std::int32_t money = s.m_money;
    const std::int32_t experience = s.m_market_experience;
    const bool sold = test::ProgramRoad::runUntil(
        [&] { return shelved(kFirst) < 6 && shelved(kSecond) < 4; }, 900.0f);
    ASSERT_TRUE(sold) << "shelves " << shelved(kFirst) << ", " << shelved(kSecond) << ", customers "
                      << s.m_customers.size();
    const int first_sold = 6 - shelved(kFirst);
    const int second_sold = 4 - shelved(kSecond);
    EXPECT_EQ(s.m_money - money, first_sold * (kStartPrice + 2) + second_sold * kStartPrice);
    EXPECT_GT(s.m_market_experience, experience);
    const Engine::cSound* sold_sound = cMarket::getInstance()->getSound(cMarket::PlayerSoldSound);
    ASSERT_NE(sold_sound, nullptr);
    EXPECT_GE(sounds->count(sold_sound->getFileName()), 1);
}

TEST_F(ExchangePlay, PricedAboveEveryBuyLimitCustomersQueueAndLeaveWithoutBuying)
{
    stockTheStall(4, 0, 0, true);
    sGameState& s = state();
    ASSERT_EQ(s.m_products[kFirst].price, 999);
    // Only the first product is wanted now.
    s.m_products[kSecond].demand = 0.0f;
    const std::int32_t money = s.m_money;
    bool queued = false;
    bool left_unserved = false;
    test::ProgramRoad::runUntil(
        [&]
        {
            for (const sCustomerState& customer : s.m_customers)
            {
                queued = queued || customer.state == sCustomerState::kAtCounter;
                left_unserved = left_unserved || (queued && customer.state == sCustomerState::kWalkingOut && !customer.served);
            }
            return left_unserved;
        },
        900.0f);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(left_unserved);
    EXPECT_EQ(s.m_money, money);
    EXPECT_EQ(shelved(kFirst), 6);
}

// The double arrows jump the price rather than step it: resting the cursor on one shows a tip that says
// where it jumps, and leaving it takes the tip away.
TEST_F(ExchangePlay, TheJumpArrowsTellWhereTheyJumpTheirPrice)
{
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    cExchange& window = *cExchange::getInstance();
    road.click(window.getWareSlot(std::size_t(window.findWareSlot(kFirst))).sensor);
    test::ProgramRoad::runSeconds(0.5f);
    const sShelfSlot& shelf = window.getShelfSlot(0);
    const int on_shelf = shelved(kFirst);
    ASSERT_GT(on_shelf, 0);
    // At twice the base price both jumps are open.
    road.click(shelf.price_up);
    road.click(shelf.price_up);
    ASSERT_EQ(state().m_products[kFirst].price, 2 * kBase);
    road.click(shelf.price_left);
    road.click(shelf.price_right);
    test::ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(shelved(kFirst), on_shelf) << "a click on a price arrow leaves the shelf's wares where they are";
    road.moveMouse(Vector2(400.0f, 560.0f));
    test::ProgramRoad::runSeconds(0.5f);
    cPointerTip& tip = *window.getJumpTip();
    ASSERT_FALSE(tip.isVisible());

    const struct
    {
        const Engine::cAnimButton* arrow;
        const wchar_t* text;
    } cases[] = {
        {shelf.price_up, L"Price jump up: to the base price, then twice the base price, then 999."},
        {shelf.price_down, L"Price jump down: to twice the base price, then to the base price."},
    };
    for (const auto& hovered : cases)
    {
        SCOPED_TRACE(wideToUtf8(hovered.text));
        ASSERT_TRUE(hovered.arrow->isEnabled());
        road.moveMouse(hovered.arrow->getPosition());
        test::ProgramRoad::runSeconds(0.5f);
        EXPECT_TRUE(tip.isVisible());
        EXPECT_GT(tip.getBackPic()->getAlpha(), 0.9f);
        EXPECT_TRUE(tip.getDesc()->isVisible());
        EXPECT_EQ(tip.getDesc()->getText(), hovered.text);
        const cProductTip* product_tip = cProductTip::getInstance();
        EXPECT_TRUE(!product_tip || !product_tip->isVisible()) << "the shelf's product tip made way";
        // The board stands beside the arrow, not on it.
        const Vector2 board = tip.getBackPic()->getPosition();
        const Vector2 half = tip.getBackPic()->getSize() * 0.5f;
        const Vector2 at = hovered.arrow->getPosition();
        EXPECT_FALSE(at.x > board.x - half.x && at.x < board.x + half.x && at.y > board.y - half.y &&
                     at.y < board.y + half.y);
        road.moveMouse(Vector2(400.0f, 560.0f));
        test::ProgramRoad::runSeconds(0.5f);
        EXPECT_FALSE(tip.isVisible()) << "leaving the arrow takes the tip away";
    }
    test::ProgramRoad::pressKey(kEscape);
    ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return !window.isVisible(); }, 5.0f));
}

// One tip at a time on the stall: the cursor resting on a stocked shelf shows its product's tip, and
// moving on onto the shelf's jump arrow leaves only the arrow's tip; back on the shelf, the arrow's goes.
TEST_F(ExchangePlay, TheStallShowsOneTipAtATime)
{
    ASSERT_NO_FATAL_FAILURE(openTheStall());
    cExchange& window = *cExchange::getInstance();
    road.click(window.getWareSlot(std::size_t(window.findWareSlot(kFirst))).sensor);
    test::ProgramRoad::runSeconds(0.5f);
    const sShelfSlot& shelf = window.getShelfSlot(0);
    road.click(shelf.price_up);
    ASSERT_TRUE(shelf.price_up->isEnabled());
    road.moveMouse(Vector2(400.0f, 560.0f));
    test::ProgramRoad::runSeconds(0.5f);
    cPointerTip& jump_tip = *window.getJumpTip();
    const auto product_tip_shown = []
    {
        const cProductTip* tip = cProductTip::getInstance();
        return tip && tip->isVisible() && tip->getProduct() != -1;
    };

    // Straight onto the arrow, with the shelf answering the cursor after its arrow (as a shelf does that
    // was greyed and stocked again while its arrow stayed).
    shelf.button->disable();
    shelf.button->enable();
    road.moveMouse(shelf.price_up->getPosition());
    test::ProgramRoad::runSeconds(1.5f);
    EXPECT_TRUE(jump_tip.isVisible());
    EXPECT_FALSE(product_tip_shown()) << "straight onto the arrow";
    road.moveMouse(Vector2(400.0f, 560.0f));
    test::ProgramRoad::runSeconds(0.5f);

    road.moveMouse(shelf.button->getPosition());
    test::ProgramRoad::runSeconds(1.5f);
    ASSERT_TRUE(product_tip_shown()) << "the shelf's product";
    EXPECT_FALSE(jump_tip.isVisible());
    for (int step = 0; step < 2; ++step)
    {
        SCOPED_TRACE(step == 0 ? "onto the arrow" : "onto the arrow again");
        road.moveMouse(shelf.price_up->getPosition());
        test::ProgramRoad::runSeconds(1.5f);
        EXPECT_TRUE(jump_tip.isVisible());
        EXPECT_FALSE(product_tip_shown()) << "under the arrow's tip";
        road.moveMouse(shelf.button->getPosition());
        test::ProgramRoad::runSeconds(1.5f);
        EXPECT_FALSE(jump_tip.isVisible() && product_tip_shown()) << "back on the shelf";
    }
    test::ProgramRoad::pressKey(kEscape);
    ASSERT_TRUE(test::ProgramRoad::runUntil([&] { return !window.isVisible(); }, 5.0f));
}

} // namespace
