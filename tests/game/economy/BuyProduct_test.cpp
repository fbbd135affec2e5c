// The buying window for another trader's stall, built by the test over a counter set to owner mode 3
// (nothing in the game opens it): offers, the basket's click series, waiting for the outcome, notices.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/economy/cBuyNotify.h"
#include "game/economy/cBuyProduct.h"
#include "game/economy/cShelfButton.h"
#include "game/farm/cWareHouse.h"
#include "tests/game/economy/MarketFixture.h"
#include "tests/support/KeyCodes.h"

namespace
{

constexpr int kTraderCounter = 2;
using test::kEscape;

class BuyProduct : public test::MarketTest
{
protected:
    void SetUp() override
    {
        test::MarketTest::SetUp();
        startMarket([](sGameState& s) {
            sCounterState& trader = s.m_counters[kTraderCounter];
            trader.owner = sCounterState::kTrader;
            trader.stage = 1;
            std::strcpy(trader.name.data(), "Bea");
            // Each shelf starts with its count and product and ends with its price: product 4 lies
            // on shelves 0 and 2 at 15 and 99, product 5 on shelf 1 at 8.
            trader.shelf[0] = sShelf{6, 4, 20, 0, 15};
            trader.shelf[1] = sShelf{3, 5, 20, 0, 8};
            trader.shelf[2] = sShelf{4, 4, 20, 0, 99};
            s.m_products[4].base_price = 10;
            s.m_products[5].base_price = 10;
            s.m_money = 1000;
        });
        window = new cBuyProduct(nullptr);
        window->setCounter(kTraderCounter);
        window->fadeIn();
    }
    void TearDown() override
    {
        delete cBuyNotify::getInstance();
        delete window;
        test::MarketTest::TearDown();
    }
    // Leaves the warehouse that much free room.
    static void freeRoom(int units)
    {
        cWareHouse& warehouse = *cWareHouse::getInstance();
        // Product 20 is the filler. It is emptied first so that the total holds only the other
        // goods; otherwise its old stock would be counted although the next call replaces it, and
        // too much room would be left.
        warehouse.setStock(20, 0);
        warehouse.setStock(20, warehouse.getCapacity() - warehouse.getTotalStock() - units);
    }

    cBuyProduct* window = nullptr;
};

TEST_F(BuyProduct, GroupsTheStallsGoodsByProductPricedByTheFirstShelf)
{
    // The two shelves with product 4 make one offer of 6 + 4 = 10, priced 15 by shelf 0 and not 99
    // by shelf 2. Offer 2 has no goods: it is present but hidden.
    ASSERT_EQ(window->getOfferCount(), 9u);
    EXPECT_EQ(window->getOffer(0).offered_product, 4);
    EXPECT_EQ(window->getOffer(0).count, 10);
    EXPECT_EQ(window->getOffer(0).price->getText(), L"15");
    EXPECT_EQ(window->getOffer(0).count_tag->getText(), L"10/10");
    EXPECT_EQ(window->getOffer(1).offered_product, 5);
    EXPECT_FALSE(window->getOffer(2).button->isVisible());
    EXPECT_FALSE(window->getBasket().sensor->isVisible());
    EXPECT_FALSE(window->getBuyButton()->isVisible());
    EXPECT_TRUE(cGame::getInstance()->isPaused());
}

TEST_F(BuyProduct, QuickClicksFillTheBasketWithinTheFreeRoomAndTheOffer)
{
    freeRoom(5);
    // Quick clicks add 1, then 2, then 3: the amount goes 1, 3, 6, and the free room cuts the 6 to
    // 5. The fourth click changes nothing.
    const int amounts[] = {1, 3, 5, 5};
    for (const int amount : amounts)
    {
        window->chooseOffer(0);
        EXPECT_EQ(window->getAmount(), amount);
    }
    EXPECT_EQ(window->getOffer(0).count_tag->getText(), L"5/10");
    EXPECT_EQ(window->getPriceTag()->getText(), L"75");
    EXPECT_TRUE(window->getBuyButton()->isEnabled());
    // Five at 15 make 75, so 74 is one coin short.
    sGameState::instance()->m_money = 74;
    window->refresh();
    EXPECT_FALSE(window->getBuyButton()->isEnabled()) << "money below the total";
    EXPECT_FALSE(window->getPriceTag()->isEnabled());
    // Emptying the basket by clicks clears the selection.
    runGameSeconds(0.5f);
    // Three clicks must take out all five units, so putBack() has to move more than one at a time.
    for (int i = 0; i < 3; ++i)
        window->putBack();
    EXPECT_EQ(window->getAmount(), 0);
    EXPECT_EQ(window->getSelectedSlot(), -1);
    window->chooseOffer(1);
    EXPECT_EQ(window->getAmount(), 1);
    EXPECT_EQ(window->getSelectedProduct(), 5);
}

TEST_F(BuyProduct, TheBuyButtonWaitsForTheOutcomeAndEachCodeOpensItsNotice)
{
    window->chooseOffer(0);
    window->buy();
    EXPECT_TRUE(window->isBusy());
    // Until the outcome arrives, close(), Escape and further choices are ignored, so the amount
    // stays 1. Code 0 then ends the wait, empties the basket and opens no notice.
    window->close();
    test::ProgramRoad::pressKey(kEscape);
    runGameSeconds(0.5f);
    EXPECT_TRUE(window->isVisible()) << "OK and Escape wait for the outcome";
    window->chooseOffer(0);
    EXPECT_EQ(window->getAmount(), 1);
    window->onBuyResult(0);
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(window->getAmount(), 0);
    EXPECT_EQ(cBuyNotify::getInstance(), nullptr);

    struct Case
    {
        int code;
        bool text;
    };
    // These three codes each open a notice, but only 3 gives it words; 9 and -1 leave its text
    // empty. The window is disabled until OK, and the second of game time lets the notice go
    // before the next code is tried.
    for (const Case c : {Case{3, true}, Case{9, false}, Case{-1, false}})
    {
        window->onBuyResult(c.code);
        cBuyNotify* notice = cBuyNotify::getInstance();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(window->isEnabled());
        EXPECT_EQ(notice->getText()->getText().empty(), !c.text) << c.code;
        cBuyNotify::onOk(notice->getOkButton());
        EXPECT_TRUE(window->isEnabled());
        runGameSeconds(1.0f);
        EXPECT_EQ(cBuyNotify::getInstance(), nullptr);
    }
    window->close();
    runGameSeconds(1.0f);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(cGame::getInstance()->isPaused());
}

TEST_F(BuyProduct, AChangedCounterTrimsTheBasketAndALostTraderClosesTheWindow)
{
    window->chooseOffer(0);
    window->chooseOffer(0);
    window->chooseOffer(0);
    ASSERT_EQ(window->getAmount(), 6);
    sCounterState& trader = sGameState::instance()->m_counters[kTraderCounter];
    // Product 4 now totals 1 + 2 = 3, so the basket of 6 is cut to 3, not emptied.
    trader.shelf[0].count = 1;
    trader.shelf[2].count = 2;
    window->onCounterChanged();
    EXPECT_EQ(window->getAmount(), 3);
    // Goods still lie on the shelves, so the change of owner alone loses the trader. Here OK on
    // the notice also closes the window, while after a purchase code it only enables it again.
    trader.owner = sCounterState::kFree;
    window->onCounterChanged();
    cBuyNotify* notice = cBuyNotify::getInstance();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText()->getText(), notice->getNoticeText(1));
    cBuyNotify::onOk(notice->getOkButton());
    runGameSeconds(1.0f);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
