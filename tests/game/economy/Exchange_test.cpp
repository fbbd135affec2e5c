// The player's stall window over the shipped layouts: refresh, the click series that move goods and
// prices, opening from the player's counter and closing, the trade slots and the product tip.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/economy/cExchange.h"
#include "game/economy/cProductTip.h"
#include "game/economy/cShelfButton.h"
#include "game/economy/cWarePlaceButton.h"
#include "game/effects/cSinusMoveEffect.h"
#include "tests/support/ChildViews.h"
#include "tests/game/economy/MarketFixture.h"
#include "tests/support/KeyCodes.h"

namespace
{

using test::kEscape;

// Goods and prices live in the shared game state, and the window's controls are brought in line
// with it by its handlers or refresh(). clickWare() and clickShelf() call the static handlers with
// the control itself, so they need no mouse position and do not filter out a disabled control. A
// test that wants other goods sets stocks before openWindow(), which reads them while the market
// starts.
class Exchange : public test::MarketTest
{
protected:
    // A market whose player's stall (counter 0, stage 0: three usable shelves) the window shows, the
    // warehouse holding the given stock.
    cExchange& openWindow()
    {
        startMarket([this](sGameState& s) {
            s.m_market_flag = 0;
            for (const auto& [product, stock] : stocks)
            {
                s.m_products[std::size_t(product)].stock = stock;
                // A price equal to the base is the lowest stop of the jump arrows: the jump down
                // is closed and the jumps up lead to 20, then 999.
                s.m_products[std::size_t(product)].base_price = 10;
                s.m_products[std::size_t(product)].price = 10;
            }
        });
        cExchange& window = stall();
        window.setCounter(0);
        window.fadeIn();
        return window;
    }
    static cExchange& stall() { return *cExchange::getInstance(); }
    // A reference into the state: writing it redraws nothing by itself, so a test that reads
    // controls next calls refresh() first.
    static sShelf& shelf(int index) { return state().m_counters[0].shelf[std::size_t(index)]; }
    static std::wstring text(const Engine::cTextLine* line) { return line->getText(); }
    static void clickWare(int product)
    {
        // The sensor's user data is its product.
        for (std::size_t w = 0; w < stall().getWareSlotCount(); ++w)
        {
            Engine::cAnimButton* sensor = stall().getWareSlot(w).sensor;
            // The pointer carries the product number itself, not an address, so it is cast back
            // and not dereferenced. Hidden sensors are passed over, as their slots offer no goods.
            if (sensor->isVisible() && static_cast<int>(reinterpret_cast<std::intptr_t>(sensor->getUserData())) == product)
            {
                cExchange::onWareClicked(sensor);
                return;
            }
        }
        // FAIL() returns from this helper alone; the calling test goes on with its next line.
        FAIL() << "no ware slot shows product " << product;
    }
    static void clickShelf(int index) { cExchange::onShelfClicked(stall().getShelfSlot(std::size_t(index)).button); }

    std::vector<std::pair<int, int>> stocks{{1, 30}};
};

// ---- refresh ------------------------------------------------------------------------------------------

TEST_F(Exchange, ShowsWaresInMarketListOrderAndUsableShelvesWithTheirRoom)
{
    // Products 1, 7 and 55 take slots 0, 1 and 2, which gives x5, x2, x3 whatever the order of
    // these entries.
    stocks = {{55, 3}, {1, 5}, {7, 2}, {10, 4}};
    cExchange& window = openWindow();
    ASSERT_EQ(window.getShelfSlotCount(), 9u);
    ASSERT_EQ(window.getWareSlotCount(), 31u);
    // Product 10 is not sold at the market: it never shows.
    const std::wstring counts[] = {L"x5", L"x2", L"x3"};
    for (std::size_t w = 0; w < 3; ++w)
    {
        EXPECT_TRUE(window.getWareSlot(w).sensor->isVisible());
        EXPECT_EQ(text(window.getWareSlot(w).count_tag), counts[w]);
    }
    EXPECT_FALSE(window.getWareSlot(3).sensor->isVisible());
    EXPECT_EQ(window.findWareSlot(7), 1);
    EXPECT_EQ(window.findWareSlot(10), -1);
    const int capacity = state().m_counters[0].shelf[0].capacity;
    for (std::size_t s = 0; s < 9; ++s)
    {
        const sShelfSlot& slot = window.getShelfSlot(s);
        const bool usable = s < 3;
        EXPECT_EQ(slot.button->isVisible(), usable) << s;
        EXPECT_FALSE(slot.button->isClickable()) << "an empty shelf gives nothing back";
        EXPECT_EQ(slot.button->isGreyed(), usable) << "an empty shelf in sight says how goods come onto it";
        if (usable)
        {
            EXPECT_EQ(text(slot.count_tag), L"0/" + std::to_wstring(capacity));
        }
    }
}

TEST_F(Exchange, ColoursPricesAndEnablesTheArrowsByThePrice)
{
    openWindow();
    const cMarket& scene = market();
    struct Case
    {
        int price;
        DXColor colour;
        bool up;
        bool down;
    };
    // The good colour ends at the base price and the bad one starts above base times this
    // coefficient. The cast drops the fraction, so the truncated value is the last whole price in
    // the average band and one more is the first past it: a coefficient of 1.55 would give 15 and
    // 16.
    const float bad = scene.getBadPriceCoef();
    const Case cases[] = {
        {10, scene.getGoodPriceColor(), true, false},
        {11, scene.getAvgPriceColor(), true, true},
        {static_cast<int>(10 * bad), scene.getAvgPriceColor(), true, true},
        {static_cast<int>(10 * bad) + 1, scene.getBadPriceColor(), true, true},
        {999, scene.getBadPriceColor(), false, true},
    };
    // Fields in order: count, product, capacity. Price and arrows belong to the product on the
    // shelf, so the shelf needs goods first.
    shelf(0) = sShelf{4, 1, 20, 0, 0};
    for (const Case& c : cases)
    {
        state().m_products[1].price = c.price;
        stall().refresh();
        const sShelfSlot& slot = stall().getShelfSlot(0);
        EXPECT_EQ(slot.price->getColor(), c.colour) << c.price;
        EXPECT_EQ(slot.price_up->isClickable(), c.up) << c.price;
        EXPECT_EQ(slot.price_down->isClickable(), c.down) << c.price;
        EXPECT_TRUE(slot.button->isEnabled());
        EXPECT_EQ(text(slot.price), std::to_wstring(c.price));
    }
}

// ---- goods --------------------------------------------------------------------------------------------

TEST_F(Exchange, QuickClicksMoveOneOneTwoTwoTwoThreeAndStartAgainAfterThePause)
{
    openWindow();
    shelf(0).capacity = 50;
    const int expected[] = {1, 2, 4, 6, 8, 11};
    for (const int count : expected)
    {
        clickWare(1);
        EXPECT_EQ(shelf(0).count, count);
    }
    EXPECT_EQ(state().m_products[1].stock, 30 - 11);
    // Runs past what is left of the click timer; without the wait the seventh click would carry on
    // the series and could move more than one unit.
    runGameSeconds(stall().getClickTimer() + 0.1f);
    clickWare(1);
    EXPECT_EQ(shelf(0).count, 12) << "a new series starts at 1";
    EXPECT_EQ(shelf(0).product, 1);
    EXPECT_EQ(exchangeMovedToShelf, 1);
}

TEST_F(Exchange, GoodsGoToTheShelfWithTheProductAndRoomElseTheFirstEmptyElseNowhere)
{
    openWindow();
    struct Case
    {
        const char* name;
        std::array<sShelf, 3> shelves;
        int chosen;
    };
    // In the first case shelf 0 is full and shelf 1 holds another product, so shelf 2 goes from 5
    // to 6. In the second the product's own shelves are full and the empty shelf 1, product -1,
    // takes the unit. In the third no shelf changes and the stock stays as it was.
    const Case cases[] = {
        {"the second shelf of the product has room", {sShelf{20, 1, 20}, sShelf{3, 2, 20}, sShelf{5, 1, 20}}, 2},
        {"every shelf of the product is full", {sShelf{20, 1, 20}, sShelf{0, -1, 20}, sShelf{20, 1, 20}}, 1},
        {"nothing has room", {sShelf{20, 1, 20}, sShelf{20, 2, 20}, sShelf{20, 3, 20}}, -1},
    };
    for (const Case& c : cases)
    {
        for (int s = 0; s < 3; ++s)
            shelf(s) = c.shelves[std::size_t(s)];
        // Gives the click series time to lapse, because the expected change of one unit belongs to
        // the start of a series.
        runGameSeconds(0.5f);
        const int stock = state().m_products[1].stock;
        clickWare(1);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(shelf(s).count, c.shelves[std::size_t(s)].count + (s == c.chosen ? 1 : 0)) << c.name << ", shelf " << s;
        EXPECT_EQ(state().m_products[1].stock, stock - (c.chosen >= 0 ? 1 : 0)) << c.name;
    }
}

TEST_F(Exchange, TheLastUnitsLeaveTheirSlotAtX0ForClickWaitSeconds)
{
    stocks = {{1, 2}, {3, 4}};
    cExchange& window = openWindow();
    clickWare(1);
    clickWare(1);
    // Two clicks move 1 + 1 and use up the stock. The slot stays for getClickWait() seconds, so a
    // further quick click meets the empty slot and not product 3, which later moves up into its
    // place.
    EXPECT_EQ(state().m_products[1].stock, 0);
    EXPECT_EQ(text(window.getWareSlot(0).count_tag), L"x0");
    EXPECT_EQ(window.getKeptProduct(), 1);
    runGameSeconds(window.getClickWait() * 0.5f);
    clickWare(1);
    EXPECT_EQ(shelf(0).count, 2) << "a kept slot moves nothing";
    // Now 1.25 waits have passed since the last unit left but 0.75 since the latest click, so the
    // slot is still there. The next half wait brings that to 1.25 and the slot goes.
    runGameSeconds(window.getClickWait() * 0.75f);
    EXPECT_TRUE(window.getWareSlot(0).sensor->isVisible()) << "the click restarted the wait";
    runGameSeconds(window.getClickWait() * 0.5f);
    EXPECT_EQ(window.getKeptProduct(), -1);
    EXPECT_EQ(window.findWareSlot(3), 0) << "the slot went and the next product moved up";
    EXPECT_FALSE(window.getWareSlot(1).sensor->isVisible());
}

TEST_F(Exchange, TakingGoodsBackEmptiesTheShelfAndTheProductReturnsToItsPlace)
{
    stocks = {{0, 2}, {5, 2}};
    cExchange& window = openWindow();
    shelf(1) = sShelf{2, 3, 20};
    clickShelf(1);
    // The two clicks take 1 + 1. An emptied shelf must also lose its product, since -1 is what
    // marks it as free for other goods.
    clickShelf(1);
    EXPECT_EQ(shelf(1).count, 0);
    EXPECT_EQ(shelf(1).product, -1);
    EXPECT_EQ(state().m_products[3].stock, 2);
    EXPECT_EQ(window.findWareSlot(3), 1) << "between products 0 and 5";
    EXPECT_EQ(text(window.getWareSlot(1).count_tag), L"x2");
    EXPECT_FALSE(window.getShelfSlot(1).button->isClickable());
    EXPECT_EQ(exchangeMovedToWarehouse, 1);
}

TEST_F(Exchange, MovedGoodsFlyFromTheSlotTheyLeftToTheSlotTheyReachedAndLand)
{
    cExchange& window = openWindow();
    const Vector2 ware = window.getWareSlot(0).product->getPosition();
    clickWare(1);
    // The flights are children of the window, so this list is a snapshot and must be fetched again
    // after another click or after time has run.
    auto flights = test::childrenOfType<cSinusMoveEffect>(window);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0]->getStart(), ware);
    EXPECT_EQ(flights[0]->getTarget(), window.getShelfSlot(0).product->getPosition());

    // No game time has passed, so the first flight is still under way and the new one comes second
    // in the list.
    clickShelf(0);
    flights = test::childrenOfType<cSinusMoveEffect>(window);
    ASSERT_EQ(flights.size(), 2u) << "taking goods back flies them home";
    EXPECT_EQ(flights[1]->getStart(), window.getShelfSlot(0).product->getPosition());

    runGameSeconds(5.0f);
    EXPECT_TRUE(test::childrenOfType<cSinusMoveEffect>(window).empty()) << "each flight ends and goes";
}

// ---- prices -------------------------------------------------------------------------------------------

TEST_F(Exchange, PriceStepsCountInTheirOwnSeriesAndStayWithinOneAnd999)
{
    openWindow();
    shelf(0) = sShelf{4, 1, 20};
    shelf(2) = sShelf{4, 1, 20};
    const int expected[] = {11, 12, 14, 16, 18, 21};
    for (const int price : expected)
    {
        cExchange::onPriceStepUp(stall().getShelfSlot(0).price_right);
        EXPECT_EQ(state().m_products[1].price, price);
    }
    // The goods' series is a series of its own.
    clickWare(1);
    // Six price steps came just before. In a shared series this click would follow a step of 3; in
    // its own it is the first and moves 1, so 4 becomes 5.
    EXPECT_EQ(shelf(0).count, 5);
    EXPECT_EQ(text(stall().getShelfSlot(2).price), L"21") << "one price per product on every shelf";
    runGameSeconds(0.5f);
    // 998 takes one step to 999 and the next two presses change nothing; below, 2 goes to 1 and
    // stays there.
    state().m_products[1].price = 998;
    for (int i = 0; i < 3; ++i)
        cExchange::onPriceStepUp(stall().getShelfSlot(2).price_right);
    EXPECT_EQ(state().m_products[1].price, 999);
    state().m_products[1].price = 2;
    for (int i = 0; i < 3; ++i)
        cExchange::onPriceStepDown(stall().getShelfSlot(0).price_left);
    EXPECT_EQ(state().m_products[1].price, 1);
}

TEST_F(Exchange, JumpsGoToTheBaseTwiceTheBaseAnd999AndBack)
{
    openWindow();
    shelf(0) = sShelf{4, 1, 20};
    struct Case
    {
        int base;
        int start;
        bool up;
        std::vector<int> prices;
    };
    // A jump up goes to the next higher of base, twice the base and 999; a jump down goes to the
    // next lower of twice the base and the base. From 3 that is 10, 20, 999; from 500 it is 20,
    // 10, and a further press stays at 10.
    const Case cases[] = {
        {10, 3, true, {10, 20, 999, 999}},
        {10, 500, false, {20, 10, 10}},
        // Twice a base above 499 lies past 999: the jumps stop there.
        {600, 100, true, {600, 999, 999}},
    };
    for (const Case& c : cases)
    {
        state().m_products[1].base_price = c.base;
        state().m_products[1].price = c.start;
        for (const int price : c.prices)
        {
            // The handlers are called directly, even at the ends where the arrow is not clickable,
            // so they have to hold the limits themselves.
            if (c.up)
                cExchange::onPriceJumpUp(stall().getShelfSlot(0).price_up);
            else
                cExchange::onPriceJumpDown(stall().getShelfSlot(0).price_down);
            EXPECT_EQ(state().m_products[1].price, price) << "base " << c.base;
        }
    }
}

// ---- opening and closing ------------------------------------------------------------------------------

TEST_F(Exchange, ThePlayersCounterOpensItPausedAndEscapeClosesItWithTheSquareFollowing)
{
    startMarket([](sGameState& s) {
        s.m_market_flag = 0;
        s.m_products[2].stock = 6;
        s.m_products[2].base_price = 10;
        s.m_products[2].price = 10;
    });
    cGame& game = *cGame::getInstance();
    // The pause is a count, so holds and releases must pair up; a release without a hold would put
    // it out of balance.
    EXPECT_EQ(game.getPauseCount(), 0) << "building the hidden window releases nothing";
    counter(0).onMouseDown();
    cExchange& window = stall();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getCounterIndex(), 0);
    EXPECT_TRUE(game.isPaused());
    // The jump acts on the product of shelf 0, so the ware goes there first; the price then jumps
    // from the base 10 to 20.
    clickWare(2);
    cExchange::onPriceJumpUp(window.getShelfSlot(0).price_up);
    runGameSeconds(0.5f);
    test::ProgramRoad::pressKey(kEscape);
    runGameSeconds(0.5f);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(game.getPauseCount(), 0);
    const cCounter::sShelfView& view = counter(0).getStageLayout(0).shelves[0];
    EXPECT_TRUE(view.price_tag->isVisible());
    EXPECT_EQ(view.price_tag->getText(), L"20");
    // A second close, and a hide of the hidden window, release nothing more.
    window.close();
    window.hide();
    EXPECT_EQ(game.getPauseCount(), 0);
}

TEST_F(Exchange, AllEighteenMarketProductsOnShowEarnTheAwardOtherSumsDoNot)
{
    openWindow();
    constexpr std::size_t kAward = 20;
    // Products whose numbers + 1 sum to 601 without being the market list.
    for (int c = 0; c < 2; ++c)
        state().m_counters[std::size_t(c)].owner = sCounterState::kPlayer;
    state().m_counters[0].shelves = 9;
    state().m_counters[1].shelves = 9;
    state().m_counters[1].stage = 2;
    const int odd[] = {68, 67, 66, 65, 64, 63, 62, 61, 8};
    int sum = 0;
    for (std::size_t s = 0; s < 9; ++s)
    {
        state().m_counters[0].shelf[s] = sShelf{1, odd[s], 20};
        sum += odd[s] + 1;
    }
    // By now sum is 533, so this product is 601 - 533 - 1 = 67, which is already on another shelf.
    // The total meets 601 although the market list is not on show, so a check of the sum alone
    // would give the award here.
    state().m_counters[1].shelf[0] = sShelf{1, 601 - sum - 1, 20};
    stall().close();
    EXPECT_EQ(state().m_award_stats[kAward].progress, 0);
    runGameSeconds(0.5f);

    std::size_t k = 0;
    for (const int product : cGameTables::getMarketProducts())
    {
        // k fills counter 0 first, then counter 1: k = 17 is counter 1, shelf 8. The 18 entries
        // overwrite the shelves set above, so no odd product is left.
        state().m_counters[k / 9].shelf[k % 9] = sShelf{1, product, 20};
        ++k;
    }
    stall().fadeIn();
    stall().close();
    EXPECT_EQ(state().m_award_stats[kAward].progress, 1);
}

TEST_F(Exchange, TheShelfUpgradeWithoutCostRowsDoesNothing)
{
    openWindow();
    const std::int32_t money = state().m_money;
    const std::int32_t level = state().m_counters[0].shelf_level;
    // Called directly, whether or not the button shows, so the handler itself must refuse when
    // there are no cost rows.
    cExchange::onShelfUpgrade(stall().getShelfUpgradeButton());
    EXPECT_EQ(state().m_money, money);
    EXPECT_EQ(state().m_counters[0].shelf_level, level);
    EXPECT_FALSE(stall().getShelfUpgradeButton()->isVisible());
}

// ---- trade slots --------------------------------------------------------------------------------------

TEST_F(Exchange, APlaceMovesEveryControlOfTheSlotByItsOffset)
{
    cExchange& window = openWindow();
    shelf(0) = sShelf{1, 1, 20};
    shelf(1) = sShelf{1, 1, 20};
    window.refresh();
    const sShelfSlot& first = window.getShelfSlot(0);
    const sShelfSlot& second = window.getShelfSlot(1);
    // One place offset, here 110 to the right, separates the two slots; a control that ignored it
    // would stay at shelf 0 and fail its pair below.
    const Vector2 offset = second.button->getPosition() - first.button->getPosition();
    EXPECT_EQ(offset, Vector2(110.0f, 0.0f));
    const std::pair<Engine::cControl*, Engine::cControl*> pairs[] = {
        {first.product_subst, second.product_subst}, {first.product, second.product},
        {first.count_tag, second.count_tag},         {first.price, second.price},
        {first.price_right, second.price_right},     {first.price_left, second.price_left},
        {first.price_up, second.price_up},           {first.price_down, second.price_down}};
    for (const auto& [a, b] : pairs)
        EXPECT_EQ(b->getPosition() - a->getPosition(), offset);
    const sWareSlot& ware0 = window.getWareSlot(0);
    const sWareSlot& ware1 = window.getWareSlot(1);
    EXPECT_EQ(ware1.subst->getPosition() - ware0.subst->getPosition(), ware1.sensor->getPosition() - ware0.sensor->getPosition());
}

TEST_F(Exchange, AShelfPressWhileAPriceArrowIsHoveredStartsNoClickAndTheSubstrateTakesItsParentsArea)
{
    cExchange& window = openWindow();
    shelf(0) = sShelf{5, 1, 20};
    window.refresh();
    runGameSeconds(0.5f);
    const sShelfSlot& slot = window.getShelfSlot(0);
    // The arrow lies on the shelf's button, so one press could reach both and take goods back
    // while the price changes. The hover state is set by hand in place of a mouse.
    slot.price_right->setState(Engine::cButtonPrototype::StateHover);
    slot.button->onMouseDown();
    EXPECT_NE(slot.button->getState(), Engine::cButtonPrototype::StatePressed);
    slot.price_right->setState(Engine::cButtonPrototype::StateNormal);
    slot.button->onMouseDown();
    EXPECT_EQ(slot.button->getState(), Engine::cButtonPrototype::StatePressed) << "a press on the shelf itself";
    // The substrate answers over the whole of the sensor it lies on.
    const sWareSlot& ware = window.getWareSlot(0);
    // Positions are centres, so 0.45 of the width is just inside the right edge at 0.5. A
    // substrate answering over a smaller area of its own could miss this point.
    const Vector2 edge = ware.sensor->getPosition() + Vector2(ware.sensor->getSize().x * 0.45f, 0.0f);
    EXPECT_TRUE(ware.subst->hitTest(edge));
}

// ---- product tip --------------------------------------------------------------------------------------

TEST_F(Exchange, HoveringAWareShowsItsNameAndADisabledShelfDismissesTheTip)
{
    cExchange& window = openWindow();
    cProductTip& tip = *cProductTip::getInstance();
    cExchange::onWareHover(window.getWareSlot(0).sensor);
    EXPECT_EQ(tip.getProduct(), 1);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.getDesc()->getText(), cGame::getInstance()->getName(1));
    // Slot 1 does not show product 1, so its unhover must not dismiss the tip; otherwise a late
    // leave from one ware could close the tip of the next.
    cExchange::onWareUnhover(window.getWareSlot(1).sensor);
    EXPECT_EQ(tip.getProduct(), 1) << "leaving another product leaves the tip up";
    shelf(1) = sShelf{2, 1, 20};
    window.refresh();
    cExchange::onShelfHover(window.getShelfSlot(1).button);
    EXPECT_EQ(tip.getProduct(), 1);
    // The shelf empties: its button is disabled and the tip goes.
    shelf(1) = sShelf{0, -1, 20};
    window.refresh();
    EXPECT_EQ(tip.getProduct(), -1);
}

TEST_F(Exchange, TheTipOpensTowardTheCentreMirroredAndHidesOnlyForItsProduct)
{
    openWindow();
    cProductTip& tip = *cProductTip::getInstance();
    struct Case
    {
        Vector2 anchor;
        bool mirrored_x;
        bool mirrored_y;
    };
    // Exactly x 400 or y 300 count as the right and lower half.
    const Case cases[] = {{Vector2(400.0f, 300.0f), false, false}, {Vector2(399.9f, 299.9f), true, true},
                          {Vector2(600.0f, 100.0f), false, true}};
    for (const Case& c : cases)
    {
        // At (600, 100) the anchor is right of 400 but above 300: the bubble stays to its left and
        // is mirrored vertically alone.
        tip.showTip(5, c.anchor, L"Carrot");
        EXPECT_EQ(tip.getBackPic()->getInverceX(), c.mirrored_x);
        EXPECT_EQ(tip.getBackPic()->getInverceY(), c.mirrored_y);
        EXPECT_EQ(tip.getBackPic()->getPosition().x < c.anchor.x, !c.mirrored_x);
    }
    tip.showTip(5, Vector2(200, 200), L"");
    EXPECT_FALSE(tip.getDesc()->isVisible()) << "an empty name shows the bubble alone";
    EXPECT_TRUE(tip.getBackPic()->isVisible());
    tip.hideTip(6);
    EXPECT_EQ(tip.getProduct(), 5);
    // Product -1 clears the tip even with a text given, and the later hide for 5 finds nothing to
    // do.
    tip.showTip(-1, Vector2(), L"Nothing");
    EXPECT_EQ(tip.getProduct(), -1);
    tip.hideTip(5);
    EXPECT_EQ(tip.getProduct(), -1);
}

} // namespace
